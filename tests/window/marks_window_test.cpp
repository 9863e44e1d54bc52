// Drives the real marks window headless: a class of 40 marked by keyboard alone, a window closed
// mid-class and opened again, two windows on one database, the charts' figures, bad databases
// and files, the marks file moved between databases, and the class report read back.
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "class_view.h"
#include "marks/rules/marks_file.h"
#include "marks/rules/page_problems.h"
#include "marks/rules/record_limits.h"
#include "marks/store/marks_store.h"
#include "marks_window.h"
#include "paper/paper_set.h"
#include "support/find_control.h"
#include "support/test_files.h"

namespace {

using namespace tessorin::marks;
using tessorin::testing::FindControl;
using tessorin::testing::ReadFile;
using tessorin::testing::WriteFile;

// The one seed every run record here is built with; the chart and report tests rely only on the
// stored marks, but the class test rebuilds each pupil's sets from this same seed to check the
// pages the window shows.
constexpr std::uint32_t kSeed = 20261214;
constexpr int kPage = 5;

// Builds a run of `pupils` pupils named 学生1, 学生2 and so on, over pages 1 to 10; `firstSet` goes
// both into the run's key and to NumberedPupils, so the default 3 and the 1 used by the fixture
// give different keys.
RunRecord ClassRun(int pupils, std::uint64_t firstSet = 3) {
  RunRecord run;
  run.key = {"四(2)班", kSeed, firstSet, false};
  run.firstPage = 1;
  run.lastPage = 10;
  run.date = "2026-12-14";
  run.program = "tessorin-sheets 1.00";
  std::vector<std::string> names;
  for (int i = 1; i <= pupils; ++i) {
    // The tests look marks up by these exact names, as in MarkAt({run.key, 14, "学生14", kPage}),
    // and the charts' series are named by them.
    names.push_back("学生" + std::to_string(i));
  }
  run.pupils = NumberedPupils(names, firstSet, false);
  return run;
}

// What a teacher types for a pupil: the wrong problems' numbers, the minutes and seconds from
// the header (empty: none written).
struct Typed {
  // Space- or comma-separated positions as the teacher types them; TypedPositions parses the same
  // text to give the list the store should hold.
  QString wrong;
  QString minutes;
  QString seconds;
};

// A different entry for each of the 40 pupils: none wrong, one, several, full-width digits and
// Chinese commas, with and without a time.
Typed TypedFor(int pupil) {
  // Cycles five shapes of entry by pupil number: pupil 1 types "2" with 12:30, pupil 7 "3 7 12"
  // with no time, pupil 8 "３４，1、10", pupil 14 positions 26 to 34 with 45 seconds, pupil 10 nothing
  // at all.
  switch (pupil % 5) {
    case 0:
      return {QString(), QString(), QString()};
    case 1:
      return {QString::number(pupil % 34 + 1), QStringLiteral("12"), QStringLiteral("30")};
    case 2:
      return {QStringLiteral("3 7 12"), QString(), QString()};
    case 3:
      // Full-width 34 and the Chinese comma and enumeration comma exercise the parser; the last
      // position is pupil % 30 + 2, so pupil 13 types 15.
      return {QStringLiteral("３４，1、%1").arg(pupil % 30 + 2), QStringLiteral("9"), QString()};
    default:
      // Pupil 14 gets this entry, which the closing test reads back as minutes "0" and seconds
      // "45".
      return {QStringLiteral("26 27 28 29 30 31 32 33 34"), QString(), QStringLiteral("45")};
  }
}

// Types into whatever has the window's keyboard, as the teacher's keys would land: a key for
// each ASCII character, and what else an input method commits (full-width digits, ，、).
void TypeHere(QWidget& window, const QString& text) {
  // ASCII goes as real key clicks to whichever widget has focus, so a Tab typed earlier moves the
  // rest of the text into the next box; other characters cannot be sent as Latin-1 keys and are
  // committed through an input method event instead.
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(window.focusWidget(), c.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(window.focusWidget(), &commit);
    }
  }
}
// Sends to the current focus widget rather than a named box, so Tab and Enter follow wherever
// focus has moved.
void Press(QWidget& window, Qt::Key key) { QTest::keyClick(window.focusWidget(), key); }

// Marks the pupil shown by keyboard alone: numbers, Tab, minutes, Tab, seconds, Enter.
void MarkByKeyboard(QWidget& window, const Typed& typed) {
  // Focus is expected in the wrong box here; after Enter the window moves to the next pupil and
  // focus must return there for the next call to work.
  TypeHere(window, typed.wrong);
  // Both Tabs are pressed even when only the seconds are given, so an empty minutes box is passed
  // over and 45 lands in the seconds box.
  if (!typed.minutes.isEmpty() || !typed.seconds.isEmpty()) {
    Press(window, Qt::Key_Tab);
    TypeHere(window, typed.minutes);
    Press(window, Qt::Key_Tab);
    TypeHere(window, typed.seconds);
  }
  Press(window, Qt::Key_Return);
}

// The stored time expected for an entry: none when both boxes are empty, otherwise minutes × 60 +
// seconds with an empty box counting as 0 (toInt of an empty string); 12:30 gives 750, "9" and ""
// give 540, "" and "45" give 45.
std::optional<int> SecondsOf(const Typed& typed) {
  if (typed.minutes.isEmpty() && typed.seconds.isEmpty()) {
    return std::nullopt;
  }
  return typed.minutes.toInt() * 60 + typed.seconds.toInt();
}

// The fault is dropped; callers check only that a store came back.
std::unique_ptr<MarksStore> OpenStore(const QString& path) {
  StoreFault fault{};
  return MarksStore::Open(path, fault);
}

// The pupil the window shows, by the number its label starts with.
int ShownPupil(const MarksWindow& window) {
  // Parses the first space-separated field of the pupil label; a label not starting with a number
  // gives 0, which fails every comparison with a real pupil.
  return FindControl<QLabel>(window, "pupilLabel")->text().section(u' ', 0, 0).toInt();
}

// The y values of a line series in point order, one per page charted.
std::vector<double> Values(const QLineSeries* series) {
  std::vector<double> values;
  for (const QPointF& point : series->points()) {
    values.push_back(point.y());
  }
  return values;
}

// Shares are computed in floating point on both sides, so values are compared within 1e-9, and the
// message names the index that differs.
void CompareShares(const std::vector<double>& shown, const std::vector<double>& expected) {
  QCOMPARE(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    QVERIFY2(std::abs(shown[i] - expected[i]) < 1e-9,
             qPrintable(QStringLiteral("value %1: %2, expected %3")
                            .arg(i)
                            .arg(shown[i])
                            .arg(expected[i])));
  }
}

// Gives an empty string when the tool cannot start, runs past 30 seconds or exits non-zero, so the
// report test's contains checks fail and print the empty output.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class MarksWindowTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test function, so every function gets a fresh folder, database
  // path and settings location.
  void init();
  void aClassOf40IsMarkedByKeyboardAlone();
  void closingMidClassLosesNothingAndResumes();
  void twoWindowsOnOneDatabaseLoseNothing();
  void theChartsShowTheFiguresOfTheMarks();
  void aBadDatabaseIsOneChineseLineAndStaysAsItWas_data();
  void aBadDatabaseIsOneChineseLineAndStaysAsItWas();
  void aBadFileIsOneChineseLineAndChangesNothing_data();
  void aBadFileIsOneChineseLineAndChangesNothing();
  void aSetNoRunPrintsIsMarkedWithoutItsPage();
  void marksMoveBetweenDatabasesThroughTheMarksFile();
  void theClassReportIsOnePageNamingTheClassAndKinds();

private:
  // A window on the test's database with the run record of `pupils` opened and page kPage
  // chosen.
  std::unique_ptr<MarksWindow> OpenWindow();
  QString WriteRecord(const RunRecord& run);
  // The fixture of known marks the chart test computes by hand.
  void SaveFixture();

  // Held by pointer so init can replace it; the old temporary directory is deleted with its files
  // when the new one is assigned.
  std::unique_ptr<QTemporaryDir> folder_;
  // Read by OpenWindow each time; the marks-file test reassigns it to open a window on a second
  // database.
  QString database_;
};

void MarksWindowTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  database_ = folder_->filePath(QStringLiteral("marks.sqlite"));
  // What one session remembers reaches the next, and none of the teacher's own.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     folder_->filePath(QStringLiteral("settings")));
}

// Always writes the same file name in the folder, so a later call overwrites the earlier record; a
// failed write aborts the whole run through qFatal.
QString MarksWindowTest::WriteRecord(const RunRecord& run) {
  const QString path = folder_->filePath(QStringLiteral("出题记录.json"));
  if (!WriteFile(path, QByteArray::fromStdString(RunRecordText(run)))) {
    qFatal("cannot write the run record");
  }
  return path;
}

// Opens the window on whatever database_ names at the time of the call; activating it gives the
// window keyboard focus, which TypeHere and the focus checks depend on.
std::unique_ptr<MarksWindow> MarksWindowTest::OpenWindow() {
  auto window = std::make_unique<MarksWindow>(database_);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) {
    qFatal("the window did not show");
  }
  window->activateWindow();
  return window;
}

// Marks all 40 pupils on page kPage, pupil 17 with the mouse and pupil 23 as absent, then reads
// every mark back from the database.
void MarksWindowTest::aClassOf40IsMarkedByKeyboardAlone() {
  const RunRecord run = ClassRun(40);
  auto window = OpenWindow();
  window->OpenRunRecord(WriteRecord(run));
  FindControl<QSpinBox>(*window, "pageBox")->setValue(kPage);
  QCOMPARE(ShownPupil(*window), 1);
  QVERIFY(FindControl<QLineEdit>(*window, "wrongBox")->hasFocus());
  // A screen reader names each box without its access key.
  for (const auto& [name, spoken] : {std::pair{"classBox", "班级"}, std::pair{"runBox", "出题"},
                                     std::pair{"pageBox", "页"}, std::pair{"wrongBox", "错题题号"}}) {
    QCOMPARE(FindControl<QWidget>(*window, name)->accessibleName(), QString::fromUtf8(spoken));
  }

  // Every pupil's page is their own set's: built apart here, in list order, as printed.
  std::vector<tessorin::paper::Pupil> pupils;
  for (const RecordPupil& pupil : run.pupils) {
    pupils.push_back({QStringLiteral("四(2)班"), QString::fromStdString(pupil.name), 0});
  }
  // Built in list order, so the set of pupil n is sets[n - 1], matching the order the window
  // advances through.
  const auto sets = tessorin::paper::BuildPaperSets(kSeed, run.key.firstSet, pupils);
  for (int pupil = 1; pupil <= 40; ++pupil) {
    // On failure prints the note, wrong box and minutes box, which show why Enter did not move to
    // the next pupil.
    QVERIFY2(ShownPupil(*window) == pupil,
             qPrintable(FindControl<QLabel>(*window, "noteLabel")->text() + u'|' +
                        FindControl<QLineEdit>(*window, "wrongBox")->text() + u'|' +
                        FindControl<QLineEdit>(*window, "minutesBox")->text()));
    const auto& sheets = sets[static_cast<std::size_t>(pupil - 1)].sheets;
    const auto problems = PageProblems(sheets.problemsText, sheets.answersText, kPage);
    QCOMPARE(problems.size(), std::size_t{34});
    // Spot-checks the first, a middle and the last of the page's 34 problems for each pupil.
    for (const int position : {1, 15, 34}) {
      const QString shown =
          FindControl<QPushButton>(*window, qPrintable(QStringLiteral("problem%1").arg(position)))
              ->text();
      const auto& problem = problems[static_cast<std::size_t>(position - 1)];
      QVERIFY2(shown.contains(QString::fromStdU16String(problem.problem)) &&
                   shown.contains(QString::fromStdU16String(problem.answer)),
               qPrintable(shown));
    }
    // Clicking problems toggles their positions into the wrong box as "5 30" and marks the
    // button's text with 错; Enter then saves like typed input.
    if (pupil == 17) {
      // One pupil marked with the mouse on the page, then Enter.
      QTest::mouseClick(FindControl<QPushButton>(*window, "problem5"), Qt::LeftButton);
      QTest::mouseClick(FindControl<QPushButton>(*window, "problem30"), Qt::LeftButton);
      QCOMPARE(FindControl<QLineEdit>(*window, "wrongBox")->text(), QStringLiteral("5 30"));
      QVERIFY(FindControl<QPushButton>(*window, "problem5")->text().startsWith(u'错'));
      Press(*window, Qt::Key_Return);
    } else if (pupil == 23) {
      // The absent button saves and advances without Enter, so the next loop round finds pupil 24
      // shown.
      QTest::mouseClick(FindControl<QPushButton>(*window, "absentButton"), Qt::LeftButton);
    } else {
      MarkByKeyboard(*window, TypedFor(pupil));
    }
  }

  const auto store = OpenStore(database_);
  QVERIFY(store);
  for (const RecordPupil& pupil : run.pupils) {
    const auto mark = store->MarkAt({run.key, pupil.number, pupil.name, kPage});
    QVERIFY2(mark, qPrintable(QStringLiteral("pupil %1 has no mark").arg(pupil.number)));
    QCOMPARE(mark->set, pupil.set);
    QVERIFY(IsMarkTime(mark->marked));
    if (pupil.number == 17) {
      QCOMPARE(mark->wrong, (std::vector<int>{5, 30}));
      continue;
    }
    if (pupil.number == 23) {
      QVERIFY(mark->absent);
      QVERIFY(mark->wrong.empty());
      continue;
    }
    const Typed typed = TypedFor(pupil.number);
    QVERIFY(!mark->absent);
    // Compares against the same parser's reading of the typed text, so full-width digits and
    // Chinese commas must parse to the positions saved.
    QCOMPARE(mark->wrong, *TypedPositions(typed.wrong.toStdString()));
    QCOMPARE(mark->seconds, SecondsOf(typed));
  }
  // One mark per pupil for the single page marked: no duplicates from re-entering.
  QCOMPARE(store->ClassMarks("四(2)班").size(), std::size_t{40});
}

void MarksWindowTest::closingMidClassLosesNothingAndResumes() {
  const RunRecord run = ClassRun(40);
  {
    auto window = OpenWindow();
    window->OpenRunRecord(WriteRecord(run));
    FindControl<QSpinBox>(*window, "pageBox")->setValue(kPage);
    for (int pupil = 1; pupil <= 15; ++pupil) {
      MarkByKeyboard(*window, TypedFor(pupil));
    }
    // Half typed, never entered: not kept.
    TypeHere(*window, QStringLiteral("1 2 3"));
    window->close();
  }
  auto window = OpenWindow();
  // The page chosen and the first unmarked pupil come back in a new window on the same database
  // and settings.
  QCOMPARE(FindControl<QSpinBox>(*window, "pageBox")->value(), kPage);
  QCOMPARE(ShownPupil(*window), 16);
  QCOMPARE(FindControl<QLineEdit>(*window, "wrongBox")->text(), QString());
  const auto store = OpenStore(database_);
  for (const RecordPupil& pupil : run.pupils) {
    const auto mark = store->MarkAt({run.key, pupil.number, pupil.name, kPage});
    QCOMPARE(mark.has_value(), pupil.number <= 15);
    if (mark) {
      QCOMPARE(mark->wrong, *TypedPositions(TypedFor(pupil.number).wrong.toStdString()));
    }
  }
  // Back to pupil 14: their mark is shown to correct, and the correction is kept.
  auto* previous = FindControl<QPushButton>(*window, "previousButton");
  // Two clicks from pupil 16 go back to pupil 14, whose stored mark fills the boxes and checks the
  // buttons of the wrong positions.
  QTest::mouseClick(previous, Qt::LeftButton);
  QTest::mouseClick(previous, Qt::LeftButton);
  QCOMPARE(ShownPupil(*window), 14);
  QCOMPARE(FindControl<QLineEdit>(*window, "wrongBox")->text(),
           QStringLiteral("26 27 28 29 30 31 32 33 34"));
  QCOMPARE(FindControl<QLineEdit>(*window, "minutesBox")->text(), QStringLiteral("0"));
  QCOMPARE(FindControl<QLineEdit>(*window, "secondsBox")->text(), QStringLiteral("45"));
  QVERIFY(FindControl<QPushButton>(*window, "problem26")->isChecked());
  QVERIFY(!FindControl<QPushButton>(*window, "problem25")->isChecked());
  TypeHere(*window, QStringLiteral("8"));  // the box's text is selected: typing replaces it
  Press(*window, Qt::Key_Return);
  // The correction replaces the wrong list but keeps the 45 seconds, since the time boxes were
  // left as shown; Enter then advances to pupil 15.
  QCOMPARE(store->MarkAt({run.key, 14, "学生14", kPage})->wrong, std::vector<int>{8});
  QCOMPARE(store->MarkAt({run.key, 14, "学生14", kPage})->seconds, std::optional<int>(45));
  QCOMPARE(ShownPupil(*window), 15);
}

void MarksWindowTest::twoWindowsOnOneDatabaseLoseNothing() {
  const RunRecord run = ClassRun(40);
  auto first = OpenWindow();
  first->OpenRunRecord(WriteRecord(run));
  FindControl<QSpinBox>(*first, "pageBox")->setValue(kPage);
  // A second window on the same database with no record opened and nothing yet marked shows pupil
  // 1.
  auto second = OpenWindow();
  QCOMPARE(ShownPupil(*second), 1);
  // The second window takes the second half of the list.
  auto* list = FindControl<QListWidget>(*second, "pupilList");
  list->setCurrentRow(20);
  QCOMPARE(ShownPupil(*second), 21);
  // Twenty rounds, each window marking its shown pupil in turn: the first window covers 1 to 20,
  // the second 21 to 40, with saves interleaved.
  for (int i = 0; i < 20; ++i) {
    for (MarksWindow* window : {first.get(), second.get()}) {
      MarkByKeyboard(*window, TypedFor(ShownPupil(*window)));
    }
  }
  // Both on pupil 5: the later save wins.
  for (MarksWindow* window : {first.get(), second.get()}) {
    FindControl<QListWidget>(*window, "pupilList")->setCurrentRow(4);
    QCOMPARE(ShownPupil(*window), 5);
  }
  QTest::keyClicks(FindControl<QLineEdit>(*first, "wrongBox"), QStringLiteral("1 2"));
  QTest::keyClicks(FindControl<QLineEdit>(*second, "wrongBox"), QStringLiteral("33"));
  // Both have typed before either saves; the second window's Enter comes last, so its "33" must be
  // what the store keeps for pupil 5.
  QTest::keyClick(FindControl<QLineEdit>(*first, "wrongBox"), Qt::Key_Return);
  QTest::keyClick(FindControl<QLineEdit>(*second, "wrongBox"), Qt::Key_Return);

  const auto store = OpenStore(database_);
  for (const RecordPupil& pupil : run.pupils) {
    const auto mark = store->MarkAt({run.key, pupil.number, pupil.name, kPage});
    QVERIFY2(mark, qPrintable(QStringLiteral("pupil %1 lost").arg(pupil.number)));
    const std::vector<int> expected =
        pupil.number == 5 ? std::vector<int>{33}
                          : *TypedPositions(TypedFor(pupil.number).wrong.toStdString());
    QCOMPARE(mark->wrong, expected);
  }
}

// Three pupils of set 1 on two pages: six marks, with pupil 3 absent from page 1, so five pages
// are handed in; every mark carries the same time.
void MarksWindowTest::SaveFixture() {
  const RunRecord run = ClassRun(3, 1);
  auto store = OpenStore(database_);
  QVERIFY(store->AddRun(run));
  const auto save = [&](int pupil, int page, std::vector<int> wrong, bool absent = false) {
    const RecordPupil& who = run.pupils[static_cast<std::size_t>(pupil - 1)];
    QVERIFY(store->SaveMark({run.key, who.number, who.name, who.set, page, absent, std::nullopt,
                             std::move(wrong), "2026-12-14T08:00:00.000Z"}));
  };
  save(1, 1, {1, 2, 6});
  save(2, 1, {1, 16});
  save(3, 1, {}, true);
  save(1, 2, {});
  save(2, 2, {1, 21, 26, 34});
  save(3, 2, {1});
}

void MarksWindowTest::theChartsShowTheFiguresOfTheMarks() {
  SaveFixture();
  auto window = OpenWindow();
  auto* tabs = FindControl<QTabWidget>(*window, "tabs");
  // Reaches the charts tab by clicking the middle of tab 1 on the tab bar.
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                    tabs->tabBar()->tabRect(1).center());
  auto* view = FindControl<ClassView>(*window, "classView");
  QVERIFY(view->isVisible());

  // Five pages handed in (pupil 3 missed page 1): 25 tens products, 55 long products, 30 of
  // each division. Wrong: tens 2+1+1+1, long 1 (6), short 1 (16), long quotient 1 (21),
  // remainder 2 (26, 34).
  const auto* bars = qobject_cast<const QBarSeries*>(view->KindChart()->series().at(0));
  QVERIFY(bars);
  QCOMPARE(bars->count(), 1);
  std::vector<double> kinds;
  for (int i = 0; i < bars->barSets().at(0)->count(); ++i) {
    kinds.push_back(bars->barSets().at(0)->at(i));
  }
  // Per page there are 5 tens products, 11 long products and 6 of each division, 34 in all, which
  // gives the 25, 55 and 30 handed-in counts over five pages.
  CompareShares(kinds, {100.0 * 5 / 25, 100.0 * 1 / 55, 100.0 * 1 / 30, 100.0 * 1 / 30,
                        100.0 * 2 / 30});

  // The weakest first: pupil 2 (6 of 68), pupil 1 (3 of 68), pupil 3 (1 of 34, one page).
  const auto lines = view->PupilCharts();
  QCOMPARE(lines.size(), std::size_t{3});
  const struct {
    QString name;
    std::vector<double> pages;
  } expected[] = {
      {QStringLiteral("学生2"), {100.0 * 2 / 34, 100.0 * 4 / 34}},
      {QStringLiteral("学生1"), {100.0 * 3 / 34, 0}},
      {QStringLiteral("学生3"), {100.0 * 1 / 34}},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto* series = qobject_cast<const QLineSeries*>(lines[i]->series().at(0));
    QCOMPARE(series->name(), expected[i].name);
    CompareShares(Values(series), expected[i].pages);
  }

  // More than half wrong: page 1's first problem (2 of 2), page 2's first (2 of 3).
  auto* hardest = FindControl<QTableWidget>(*window, "hardestProblems");
  QCOMPARE(hardest->rowCount(), 2);
  QCOMPARE(hardest->item(0, 0)->text(), QStringLiteral("第 1 页 第 1 题"));
  QCOMPARE(hardest->item(0, 1)->text(), QStringLiteral("整十数乘整十数"));
  QCOMPARE(hardest->item(0, 2)->text(), QStringLiteral("2 / 2 人"));
  QCOMPARE(hardest->item(1, 0)->text(), QStringLiteral("第 2 页 第 1 题"));
  QCOMPARE(hardest->item(1, 2)->text(), QStringLiteral("2 / 3 人"));

  // Pupil 2, the first in the box: a line per kind over their two pages.
  const auto series = view->PupilKindsChart()->series();
  QCOMPARE(series.size(), 5);
  // Pupil 2 got one of five tens products wrong on each page (20, 20); position 16 is one of page
  // 1's six short divisions, 21 one of page 2's long-quotient divisions, and 26 and 34 two of page
  // 2's six remainder divisions.
  const std::vector<double> byKind[] = {{20, 20}, {0, 0}, {100.0 / 6, 0}, {0, 100.0 / 6},
                                        {0, 100.0 * 2 / 6}};
  for (int k = 0; k < 5; ++k) {
    CompareShares(Values(qobject_cast<const QLineSeries*>(series.at(k))), byKind[k]);
  }
  // Pupil 3, chosen: one page.
  FindControl<QComboBox>(*window, "pupilBox")->setCurrentIndex(2);
  CompareShares(Values(qobject_cast<const QLineSeries*>(view->PupilKindsChart()->series().at(0))),
                {20});

  // A mark made in the other tab shows when the view is shown again.
  tabs->setCurrentIndex(0);
  // Row 0 of the pupil list is pupil 1; marking positions 1 to 5 on page 2 adds five wrong tens
  // products to the five already stored, so the bar becomes 10 of 25, which is 40.
  FindControl<QSpinBox>(*window, "pageBox")->setValue(2);
  FindControl<QListWidget>(*window, "pupilList")->setCurrentRow(0);
  QTest::keyClicks(FindControl<QLineEdit>(*window, "wrongBox"), QStringLiteral("1 2 3 4 5"));
  QTest::keyClick(FindControl<QLineEdit>(*window, "wrongBox"), Qt::Key_Return);
  tabs->setCurrentIndex(1);
  QCOMPARE(qobject_cast<const QBarSeries*>(view->KindChart()->series().at(0))->barSets().at(0)->at(0),
           100.0 * 10 / 25);
}

void MarksWindowTest::aBadDatabaseIsOneChineseLineAndStaysAsItWas_data() {
  QTest::addColumn<QByteArray>("setup");
  QTest::addColumn<int>("fault");
  QTest::newRow("newer") << QByteArray("PRAGMA user_version = 9") << int(StoreFault::kNewer);
  QTest::newRow("another program's")
      << QByteArray("PRAGMA application_id = 1") << int(StoreFault::kNotOurs);
  // An empty setup means the database file is filled with bytes that are not SQLite at all.
  QTest::newRow("not a database") << QByteArray() << int(StoreFault::kCannotOpen);
}

void MarksWindowTest::aBadDatabaseIsOneChineseLineAndStaysAsItWas() {
  QFETCH(QByteArray, setup);
  QFETCH(int, fault);
  if (setup.isEmpty()) {
    // 8192 bytes of 'x' in place of a database.
    QVERIFY(WriteFile(database_, QByteArray(8192, 'x')));
  } else {
    { QVERIFY(OpenStore(database_)->AddRun(ClassRun(2))); }
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("s"));
      db.setDatabaseName(database_);
      QVERIFY(db.open());
      QVERIFY(QSqlQuery(db).exec(QString::fromLatin1(setup)));
      // The connection is closed and its handle goes out of scope before removeDatabase, which Qt
      // requires for the connection to be removed without a still-in-use warning.
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("s"));
  }
  const QByteArray before = ReadFile(database_);
  auto window = OpenWindow();
  // With a refused database the window disables opening records and the tabs, and the later
  // OpenRunRecord call must leave the file's bytes unchanged.
  QVERIFY(!window->HasDatabase());
  QCOMPARE(FindControl<QLabel>(*window, "errorLabel")->text(),
           ChineseStoreFault(static_cast<StoreFault>(fault), database_));
  QVERIFY(!FindControl<QPushButton>(*window, "openRecordButton")->isEnabled());
  QVERIFY(!FindControl<QTabWidget>(*window, "tabs")->isEnabled());
  window->OpenRunRecord(WriteRecord(ClassRun(2)));
  // Destroying the window first makes anything it would write on closing happen before the bytes
  // are compared.
  window.reset();
  QCOMPARE(ReadFile(database_), before);
}

void MarksWindowTest::aBadFileIsOneChineseLineAndChangesNothing_data() {
  QTest::addColumn<bool>("record");  // opened as a run record, or imported as a marks file
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("fault");
  QTest::newRow("record: not JSON") << true << QByteArray("{\"format\": ") << int(FileFault::kNotJson);
  QTest::newRow("record: nested deep")
      << true << QByteArray(100000, '[') << int(FileFault::kNotJson);
  QTest::newRow("record: a marks file")
      << true << QByteArray::fromStdString(MarksFileText({})) << int(FileFault::kNotOurs);
  QByteArray newer = QByteArray::fromStdString(RunRecordText(ClassRun(2)));
  // Relies on RunRecordText writing compact JSON with no space after the colon.
  newer.replace("\"version\":1", "\"version\":7");
  QTest::newRow("record: newer") << true << newer << int(FileFault::kNewerVersion);
  QByteArray broken = QByteArray::fromStdString(RunRecordText(ClassRun(2)));
  broken.replace("\"seed\":", "\"seed\":-");
  QTest::newRow("record: bad seed") << true << broken << int(FileFault::kBadEntry);
  QByteArray badName = QByteArray::fromStdString(RunRecordText(ClassRun(2)));
  // Two bytes that are not valid UTF-8, written into a pupil's name.
  badName.replace("学生1", "\xff\xfe");
  QTest::newRow("record: broken encoding") << true << badName << int(FileFault::kNotJson);
  QTest::newRow("record: too large")
      << true << QByteArray(int(limits::kRecordBytes) + 1, ' ') << int(FileFault::kTooLarge);
  QTest::newRow("marks: a run record")
      << false << QByteArray::fromStdString(RunRecordText(ClassRun(2))) << int(FileFault::kNotOurs);
  // The explicit length keeps the leading NUL byte, which the char-pointer constructor alone would
  // treat as the end of the string.
  QTest::newRow("marks: not JSON") << false << QByteArray("\x00\x01", 2) << int(FileFault::kNotJson);
}

void MarksWindowTest::aBadFileIsOneChineseLineAndChangesNothing() {
  QFETCH(bool, record);
  QFETCH(QByteArray, bytes);
  QFETCH(int, fault);
  { QVERIFY(OpenStore(database_)); }
  const QByteArray before = ReadFile(database_);
  const QString path = folder_->filePath(QStringLiteral("file.json"));
  QVERIFY(WriteFile(path, bytes));
  auto window = OpenWindow();
  if (record) {
    window->OpenRunRecord(path);
  } else {
    window->ImportMarks(path);
  }
  const QString line = QString::fromStdString(
      ChineseFileFault(static_cast<FileFault>(fault), record ? "出题记录" : "批改记录文件"));
  QCOMPARE(FindControl<QLabel>(*window, "errorLabel")->text(), line);
  QVERIFY(!line.contains(u'\n'));
  // Nothing from the bad file reaches the window: no class is listed.
  QCOMPARE(FindControl<QComboBox>(*window, "classBox")->count(), 0);
  window.reset();
  QCOMPARE(ReadFile(database_), before);
  QCOMPARE(ReadFile(path), bytes);
}

// A crafted record may name sets far past any run's: the window neither builds them (passing
// over millions of sets first) nor refuses the marks.
void MarksWindowTest::aSetNoRunPrintsIsMarkedWithoutItsPage() {
  // The run's first set sits one below limits::kMaxSet.
  const RunRecord run = ClassRun(2, static_cast<std::uint64_t>(limits::kMaxSet) - 1);
  auto window = OpenWindow();
  window->OpenRunRecord(WriteRecord(run));
  // Page 1 is shown, the run's first page: the header says the page is not shown and the problem
  // buttons stay empty, yet the typed mark is saved and the window advances.
  QVERIFY(FindControl<QLabel>(*window, "sheetHeader")->text().contains(QStringLiteral("不显示")));
  QCOMPARE(FindControl<QPushButton>(*window, "problem1")->text(), QString());
  MarkByKeyboard(*window, {QStringLiteral("3 9"), QString(), QString()});
  QCOMPARE(ShownPupil(*window), 2);
  QCOMPARE(OpenStore(database_)->MarkAt({run.key, 1, "学生1", 1})->wrong, (std::vector<int>{3, 9}));
}

void MarksWindowTest::marksMoveBetweenDatabasesThroughTheMarksFile() {
  SaveFixture();
  const QString file = folder_->filePath(QString::fromUtf8(kMarksFileName.data()));
  {
    auto window = OpenWindow();
    window->ExportMarks(file);
  }
  // Exports from the fixture database, then checks the file holds exactly the six stored marks.
  const MarksReading reading = ReadMarksFile(ReadFile(file).toStdString());
  QVERIFY(reading.file);
  QCOMPARE(reading.file->marks.size(), std::size_t{6});
  const auto store = OpenStore(database_);
  QCOMPARE(reading.file->marks, store->ClassMarks("四(2)班"));

  // Switches to a second, new database; the windows opened from here on use it.
  database_ = folder_->filePath(QStringLiteral("another.sqlite"));
  auto window = OpenWindow();
  window->ImportMarks(file);
  QCOMPARE(FindControl<QLabel>(*window, "statusLabel")->text(),
           QStringLiteral("已导入：新增 6 条，更新 0 条，保留原有的 0 条。"));
  QCOMPARE(FindControl<QComboBox>(*window, "classBox")->currentText(), QStringLiteral("四(2)班"));
  // Importing the same file again adds and updates nothing and keeps all six marks.
  window->ImportMarks(file);
  QCOMPARE(FindControl<QLabel>(*window, "statusLabel")->text(),
           QStringLiteral("已导入：新增 0 条，更新 0 条，保留原有的 6 条。"));
  QCOMPARE(OpenStore(database_)->ClassMarks("四(2)班"), reading.file->marks);
}

void MarksWindowTest::theClassReportIsOnePageNamingTheClassAndKinds() {
  SaveFixture();
  auto window = OpenWindow();
  const QString pdf = folder_->filePath(QStringLiteral("报告.pdf"));
  window->ExportClassReport(pdf);
  QCOMPARE(FindControl<QLabel>(*window, "errorLabel")->text(), QString());
  QVERIFY(QFileInfo(pdf).isFile());
  // Nothing left beside it: the temporary file was renamed into place.
  QCOMPARE(QDir(folder_->path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden),
           QStringList{QStringLiteral("报告.pdf")});
  // Needs the pdfinfo and pdftotext command-line tools; without them RunTool returns an empty
  // string and the checks below fail.
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
  QVERIFY2(info.contains(QStringLiteral("A4")), qPrintable(info));
  QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // Spaces are removed so the phrases match however pdftotext spaces the glyphs.
  text.remove(u' ');
  QVERIFY2(text.contains(QStringLiteral("四(2)班班级报告")), qPrintable(text));
  for (const ProblemKind kind : kAllKinds) {
    QVERIFY2(text.contains(QString::fromUtf8(KindName(kind).data())), qPrintable(text));
  }
  // The fixture's hardest problem and its weakest pupil must both appear in the report.
  QVERIFY2(text.contains(QStringLiteral("第2页第1题")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("学生2")), qPrintable(text));
}

QTEST_MAIN(MarksWindowTest)
#include "marks_window_test.moc"
