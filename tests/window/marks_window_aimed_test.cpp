// The marks window on a run of sets aimed at errors: each pupil's page shown as printed, in its
// own rows, and the marks kept by the kinds that page holds.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "marks/rules/class_figures.h"
#include "marks/rules/page_problems.h"
#include "marks/store/marks_store.h"
#include "marks_window.h"
#include "paper/paper_set.h"
#include "support/find_control.h"
#include "support/test_files.h"

namespace {

using namespace tessorin::marks;
using tessorin::testing::FindControl;
using tessorin::testing::WriteFile;

constexpr std::uint32_t kSeed = 4711;
constexpr int kPage = 3;
const tessorin::SetAim kAim{{60, 60, 60, 60, 760}, "2026-12-10"};

}  // namespace

class MarksWindowAimedTest : public QObject {
  Q_OBJECT

private slots:
  void anAimedPageIsShownAsPrintedAndMarkedByItsKinds();
};

void MarksWindowAimedTest::anAimedPageIsShownAsPrintedAndMarkedByItsKinds() {
  QTemporaryDir folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     folder.filePath(QStringLiteral("settings")));
  RunRecord run;
  run.key = {"四(2)班", kSeed, 1, false};
  run.date = "2026-12-14";
  run.program = "tessorin-sheets 1.00";
  run.pupils = NumberedPupils({"王小明", "李小红"}, 1, false);
  run.pupils[0].aim = kAim;
  const QString record = folder.filePath(QStringLiteral("出题记录.json"));
  QVERIFY(WriteFile(record, QByteArray::fromStdString(RunRecordText(run))));
  const QString database = folder.filePath(QStringLiteral("marks.sqlite"));

  MarksWindow window(database);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.OpenRunRecord(record);
  FindControl<QSpinBox>(window, "pageBox")->setValue(kPage);

  // The aimed pupil's page: every problem as their own aimed set prints it.
  const auto sets = tessorin::paper::BuildPaperSets(
      kSeed, 1, {{QStringLiteral("四(2)班"), QStringLiteral("王小明"), 0, kAim}});
  const tessorin::PageGroups groups = GroupsOfPage(kSeed, 1, kAim.weights, kPage);
  QVERIFY(groups != tessorin::kNormalGroups);
  const auto problems =
      PageProblems(sets[0].sheets.problemsText, sets[0].sheets.answersText, kPage, groups);
  QCOMPARE(problems.size(), std::size_t{34});
  for (int position = 1; position <= 34; ++position) {
    const QString shown =
        FindControl<QPushButton>(window, qPrintable(QStringLiteral("problem%1").arg(position)))
            ->text();
    const PageProblem& problem = problems[static_cast<std::size_t>(position - 1)];
    QVERIFY2(shown.contains(QString::fromStdU16String(problem.problem)) &&
                 shown.contains(QString::fromStdU16String(problem.answer)),
             qPrintable(QStringLiteral("%1: %2").arg(position).arg(shown)));
  }
  // In the page's own rows: a group of divisions with remainder is a row of three, then two.
  QApplication::processEvents();  // the rows are laid out before the window paints
  const auto top = [&](int position) {
    return FindControl<QPushButton>(window, qPrintable(QStringLiteral("problem%1").arg(position)))
        ->y();
  };
  int row = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const int first = static_cast<int>(5 * g) + 1;
    QCOMPARE(top(first + 2), top(first));
    QCOMPARE(top(first + 3) > top(first), groups[g] == tessorin::ProblemKind::RemainderQuotient);
    row += groups[g] == tessorin::ProblemKind::RemainderQuotient ? 2 : 1;
  }
  QVERIFY(row > 7);

  // Marked by keyboard: problems 1 and 2 are of the page's first group's kind.
  QTest::keyClicks(FindControl<QLineEdit>(window, "wrongBox"), QStringLiteral("1 2"));
  QTest::keyClick(FindControl<QLineEdit>(window, "wrongBox"), Qt::Key_Return);
  window.close();
  StoreFault fault{};
  const auto store = MarksStore::Open(database, fault);
  QVERIFY(store);
  const std::vector<PageMark> marks = store->ClassMarks("四(2)班");
  QCOMPARE(marks.size(), std::size_t{1});
  QCOMPARE(marks[0].wrong, (std::vector<int>{1, 2}));
  QCOMPARE(KindsOnPage(marks[0])[static_cast<std::size_t>(groups[0])].wrong, 2);
}

QTEST_MAIN(MarksWindowAimedTest)
#include "marks_window_aimed_test.moc"
