// 按错题练习… in the marks window: the pupil being marked gets their next set as a PDF, aimed at
// the errors their marks show, or a normal set said as such when they show none.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "marks_window.h"
#include "paper/paper_set.h"
#include "paper/set_pdf.h"
#include "support/aimed_marks.h"
#include "support/find_control.h"
#include "support/pdf_text.h"
#include "support/test_files.h"
#include "support/when_modal.h"

namespace {

using tessorin::testing::FindControl;
using tessorin::testing::kLastMarkedDay;
using tessorin::testing::PdfPageLines;
using tessorin::testing::RemainderProblems;
using tessorin::testing::ReadFile;
using tessorin::testing::WhenModal;


}  // namespace

class MarksWindowPracticeTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void theMarkedPupilGetsPracticeAimedAtTheirErrors_data();
  void theMarkedPupilGetsPracticeAimedAtTheirErrors();
  void aCancelledDialogWritesNothing();
  void withNoPupilChosenNothingIsAsked();

private:
  QTemporaryDir folder_;
};

void MarksWindowPracticeTest::init() {
  // The test's own settings; PDFs the same bytes for the same set.
  qputenv("SOURCE_DATE_EPOCH", "1700000000");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     folder_.filePath(QStringLiteral("settings")));
}

void MarksWindowPracticeTest::theMarkedPupilGetsPracticeAimedAtTheirErrors_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("offered");
  QTest::addColumn<bool>("aimed");
  QTest::newRow("errors marked") << 0 << "王小明-针对练习.pdf" << true;
  QTest::newRow("nothing wrong") << 1 << "李小红-练习.pdf" << false;
  QTest::newRow("never marked") << 2 << "张三-练习.pdf" << false;
}

void MarksWindowPracticeTest::theMarkedPupilGetsPracticeAimedAtTheirErrors() {
  QFETCH(int, row);
  QFETCH(QString, offered);
  QFETCH(bool, aimed);
  QTemporaryDir dir;
  const QString database = dir.filePath(QStringLiteral("marks.sqlite"));
  QVERIFY(tessorin::testing::WriteAimedMarks(database));
  MarksWindow window(database);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  FindControl<QListWidget>(window, "pupilList")->setCurrentRow(row);

  const QString path = dir.filePath(QStringLiteral("练习.pdf"));
  QString named;
  WhenModal<QFileDialog>(this, [&](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    named = name != nullptr ? name->text() : QString();
    if (name != nullptr) {
      name->setText(path);  // typed, as the teacher would
      QMetaObject::invokeMethod(dialog, "accept");
    } else {
      dialog->reject();
    }
  });
  auto* button = FindControl<QPushButton>(window, "aimedButton");
  QCOMPARE(button->text(), QStringLiteral("按错题练习…"));
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(named, offered);
  const QString status = FindControl<QLabel>(window, "statusLabel")->text();
  QVERIFY2(QFileInfo(path).isFile(),
           qPrintable(status + FindControl<QLabel>(window, "errorLabel")->text()));
  QVERIFY2(status.contains(QDir::toNativeSeparators(path)), qPrintable(status));
  QCOMPARE(status.contains(QStringLiteral("没有错题")), !aimed);

  // The PDF is the pupil's set 1 of the 题目编号 the line names, aimed by their marks' weights.
  const QRegularExpressionMatch seed =
      QRegularExpression(QStringLiteral("题目编号 ([0-9]+)")).match(status);
  QVERIFY2(seed.hasMatch(), qPrintable(status));
  const QString name = offered.section(u'-', 0, 0);
  std::optional<tessorin::SetAim> aim;
  if (aimed) {
    aim = tessorin::SetAim{{60, 60, 60, 60, 760}, kLastMarkedDay};
  }
  const auto sets = tessorin::paper::BuildPaperSets(
      static_cast<std::uint32_t>(seed.captured(1).toULong()), 1,
      {{QStringLiteral("四(2)班"), name, 0, aim}});
  QVERIFY(ReadFile(path) == tessorin::paper::RenderSetPdf(sets.front()));
  const QString header = PdfPageLines(path).at(0).at(0);
  QCOMPARE(header.contains(QStringLiteral("针对练习（%1批改）").arg(kLastMarkedDay)), aimed);
  QVERIFY(header.contains(name));
  // A normal set holds six divisions with remainder a page; his, about four times as many.
  const qsizetype remainders = RemainderProblems(path);
  QVERIFY2(aimed ? remainders > 700 : remainders == 240, qPrintable(QString::number(remainders)));

  // Its run is kept, to be marked when it comes back: the pupil under their own number, with
  // the weights; the window lists it beside the run being marked, which stays chosen.
  QVERIFY2(status.contains(QStringLiteral("已记进批改记录")), qPrintable(status));
  tessorin::marks::StoreFault fault{};
  const auto store = tessorin::marks::MarksStore::Open(database, fault);
  QVERIFY(store);
  const auto runs = store->Runs("四(2)班");
  const auto practice = std::find_if(runs.begin(), runs.end(), [&](const auto& run) {
    return run.key.seed == seed.captured(1).toUInt();
  });
  QVERIFY(practice != runs.end());
  QCOMPARE(practice->pupils.size(), std::size_t{1});
  QCOMPARE(practice->pupils[0].number, row + 1);
  QCOMPARE(QString::fromStdString(practice->pupils[0].name), name);
  QVERIFY(practice->pupils[0].aim == aim);
  QCOMPARE(FindControl<QComboBox>(window, "runBox")->count(), 2);
  QCOMPARE(FindControl<QListWidget>(window, "pupilList")->count(), 3);
}

void MarksWindowPracticeTest::aCancelledDialogWritesNothing() {
  QTemporaryDir dir;
  const QString database = dir.filePath(QStringLiteral("marks.sqlite"));
  QVERIFY(tessorin::testing::WriteAimedMarks(database));
  MarksWindow window(database);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  FindControl<QListWidget>(window, "pupilList")->setCurrentRow(0);
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  bool asked = false;
  WhenModal<QFileDialog>(this, [&](QFileDialog* dialog) {
    asked = true;
    dialog->reject();
  });
  QTest::mouseClick(FindControl<QPushButton>(window, "aimedButton"), Qt::LeftButton);
  QVERIFY(asked);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
  QVERIFY(FindControl<QLabel>(window, "errorLabel")->text().isEmpty());
}

// A database with no runs yet: there is no pupil to make practice for, and the window says so.
void MarksWindowPracticeTest::withNoPupilChosenNothingIsAsked() {
  QTemporaryDir dir;
  MarksWindow window(dir.filePath(QStringLiteral("marks.sqlite")));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The save dialog is modal: had it opened, the click would return only once it was answered.
  QObject watching;
  bool asked = false;
  WhenModal<QFileDialog>(&watching, [&](QFileDialog* dialog) {
    asked = true;
    dialog->reject();
  });
  QTest::mouseClick(FindControl<QPushButton>(window, "aimedButton"), Qt::LeftButton);
  QVERIFY(!asked);
  QCOMPARE(FindControl<QLabel>(window, "errorLabel")->text(),
           QStringLiteral("先在“批改”里选一名学生。"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"marks.sqlite"});
}

QTEST_MAIN(MarksWindowPracticeTest)
#include "marks_window_practice_test.moc"
