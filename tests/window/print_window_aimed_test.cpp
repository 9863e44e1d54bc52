// 按错题练习 in the print window: each pupil's set aimed at the errors the marks database holds
// (the class's, with 全班同一套题), pupils with no error marked keeping the normal set byte for
// byte, the weights kept in the run's record, and a database that cannot be read refused whole.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "command_line.h"
#include "marks/rules/run_record.h"
#include "print_window.h"
#include "support/aimed_marks.h"
#include "support/find_control.h"
#include "support/pdf_text.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::kLastMarkedDay;
using tessorin::testing::FirstLine;
using tessorin::testing::PdfPageLines;
using tessorin::testing::RemainderProblems;
using tessorin::testing::ReadFile;
using tessorin::testing::WriteFile;
namespace marks = tessorin::marks;

// Only divisions with remainder were wrong: every other kind keeps the floor.
const tessorin::KindWeights kRemainderWeights = {60, 60, 60, 60, 760};

marks::RunRecord RecordIn(const QString& folder) {
  return marks::ReadRunRecord(ReadFile(folder + QStringLiteral("/出题记录.json")).toStdString())
      .record.value_or(marks::RunRecord{});
}


}  // namespace

class PrintWindowAimedTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void eachPupilsSetFollowsTheirOwnMarks();
  void oneSetForTheClassFollowsTheClassMarks();
  void aPrintJobHoldsTheAimedSets();
  void aDatabaseThatCannotBeReadIsRefusedWhole_data();
  void aDatabaseThatCannotBeReadIsRefusedWhole();
  void theMarksOptionNamesTheDatabaseNotAList_data();
  void theMarksOptionNamesTheDatabaseNotAList();

private:
  template <typename T>
  T* Control(const char* name) const {
    return tessorin::testing::FindControl<T>(*window_, name);
  }

  // The class typed in, 题目编号 77, PDFs into `folder` under the test's own folder.
  QString SetUpRun(const QString& folder) {
    Control<QLineEdit>("classBox")->setText(QStringLiteral("四(2)班"));
    Control<QPlainTextEdit>("pupilsBox")->setPlainText(QStringLiteral("王小明\n李小红\n张三"));
    Control<QLineEdit>("seedBox")->setText(QStringLiteral("77"));
    const QString path = out_->filePath(folder);
    Control<QLineEdit>("folderBox")->setText(path);
    return path;
  }

  // Presses 生成 PDF and waits for the run; false when none started or it did not end.
  bool Run() {
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
    return window_->Busy() && ended.wait(120000);
  }

  std::unique_ptr<QTemporaryDir> out_;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<PrintWindow> window_;
  QString database_;
};

void PrintWindowAimedTest::init() {
  // Nothing remembered, never the user's own settings or marks; PDFs the same bytes each time.
  qputenv("SOURCE_DATE_EPOCH", "1700000000");
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  out_ = std::make_unique<QTemporaryDir>();
  database_ = out_->filePath(QStringLiteral("marks.sqlite"));
  QVERIFY(tessorin::testing::WriteAimedMarks(database_));
  window_ = std::make_unique<PrintWindow>();
  window_->SetMarksDatabase(database_);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PrintWindowAimedTest::cleanup() {
  window_.reset();
  out_.reset();
}

void PrintWindowAimedTest::eachPupilsSetFollowsTheirOwnMarks() {
  auto* aimed = Control<QCheckBox>("aimedCheck");
  QCOMPARE(aimed->text(), QStringLiteral("按错题练习"));
  QVERIFY(!aimed->isChecked());
  const QString normal = SetUpRun(QStringLiteral("normal"));
  QVERIFY(Run());
  QVERIFY2(!Control<QLabel>("statusLabel")->text().contains(QStringLiteral("按错题练习")),
           qPrintable(Control<QLabel>("statusLabel")->text()));

  // Aimed sets get a 题目编号 of their own, so their run is never taken for the normal one.
  aimed->setChecked(true);
  QVERIFY(Control<QLineEdit>("seedBox")->text() != QStringLiteral("77"));
  const QString folder = SetUpRun(QStringLiteral("aimed"));
  QVERIFY(Run());
  const QString status = Control<QLabel>("statusLabel")->text();
  QVERIFY2(status.contains(QStringLiteral("按错题练习：3 名学生中 1 名按错题出题，其余照常出题。")),
           qPrintable(status + Control<QLabel>("errorLabel")->text()));

  // The record keeps 王小明's weights and the day of his marks; the others have none.
  const marks::RunRecord record = RecordIn(folder);
  QCOMPARE(record.pupils.size(), std::size_t{3});
  QVERIFY(record.pupils[0].aim == (tessorin::SetAim{kRemainderWeights, kLastMarkedDay}));
  QVERIFY(!record.pupils[1].aim);  // nothing wrong
  QVERIFY(!record.pupils[2].aim);  // never marked

  // Those with no error have exactly the sets of the run without 按错题练习.
  for (const QString& file : {QStringLiteral("/02-李小红.pdf"), QStringLiteral("/03-张三.pdf")}) {
    QVERIFY2(ReadFile(folder + file) == ReadFile(normal + file), qPrintable(file));
  }
  const QString own = folder + QStringLiteral("/01-王小明.pdf");
  QVERIFY(ReadFile(own) != ReadFile(normal + QStringLiteral("/01-王小明.pdf")));
  QVERIFY2(FirstLine(own).contains(QStringLiteral("针对练习（%1批改）").arg(kLastMarkedDay)),
           qPrintable(FirstLine(own)));
  // A normal set holds six divisions with remainder a page; his, about four times as many.
  QCOMPARE(RemainderProblems(normal + QStringLiteral("/01-王小明.pdf")), qsizetype{240});
  QVERIFY(RemainderProblems(own) > 700);
}

void PrintWindowAimedTest::oneSetForTheClassFollowsTheClassMarks() {
  Control<QCheckBox>("sameSetBox")->setChecked(true);
  const QString normal = SetUpRun(QStringLiteral("normal"));
  QVERIFY(Run());
  Control<QCheckBox>("aimedCheck")->setChecked(true);
  const QString folder = SetUpRun(QStringLiteral("aimed"));
  QVERIFY(Run());
  QVERIFY2(Control<QLabel>("statusLabel")
               ->text()
               .contains(QStringLiteral("按错题练习：全班同一套题，按全班的错题出题。")),
           qPrintable(Control<QLabel>("statusLabel")->text() +
                      Control<QLabel>("errorLabel")->text()));

  // Every pupil, marked or not, has the class's aim: 王小明's errors are all the class's.
  const marks::RunRecord record = RecordIn(folder);
  QVERIFY(record.key.sameSet);
  QCOMPARE(record.pupils.size(), std::size_t{3});
  for (const marks::RecordPupil& pupil : record.pupils) {
    QVERIFY2(pupil.aim == (tessorin::SetAim{kRemainderWeights, kLastMarkedDay}),
             pupil.name.c_str());
  }
  // One set: each pupil's problems those of the class's files, none the normal set's.
  const std::vector<QStringList> first = PdfPageLines(folder + QStringLiteral("/01-王小明.pdf"));
  const std::vector<QStringList> third = PdfPageLines(folder + QStringLiteral("/03-张三.pdf"));
  QCOMPARE(first.size(), third.size());
  QVERIFY(first.size() > 1);
  QCOMPARE(first[1].mid(2), third[1].mid(2));  // past the header, which names the pupil
  for (const QString& file : {QStringLiteral("/01-王小明.pdf"), QStringLiteral("/03-张三.pdf")}) {
    QVERIFY(FirstLine(folder + file).contains(QStringLiteral("针对练习")));
    QVERIFY(RemainderProblems(folder + file) > 700);
    QCOMPARE(RemainderProblems(normal + file), qsizetype{240});
  }
}

// 打印 goes the same way as the PDFs: the job, printed to a file, holds 王小明's aimed set and the
// others' normal ones, problems and keys.
void PrintWindowAimedTest::aPrintJobHoldsTheAimedSets() {
  Control<QCheckBox>("aimedCheck")->setChecked(true);
  SetUpRun(QStringLiteral("unused"));
  const QString pdf = out_->filePath(QStringLiteral("printed.pdf"));
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(std::move(printer), false);
  QVERIFY(ended.wait(120000));
  QVERIFY2(Control<QLabel>("statusLabel")
               ->text()
               .contains(QStringLiteral("按错题练习：3 名学生中 1 名按错题出题")),
           qPrintable(Control<QLabel>("statusLabel")->text() +
                      Control<QLabel>("errorLabel")->text()));
  // Each page's pupil is named in its header; every page of 王小明's says 针对练习.
  std::map<QString, qsizetype> remainders;
  std::map<QString, int> pages;
  std::map<QString, int> aimedPages;
  for (const QStringList& page : PdfPageLines(pdf)) {
    if (page.isEmpty()) {
      continue;
    }
    for (const QString& name :
         {QStringLiteral("王小明"), QStringLiteral("李小红"), QStringLiteral("张三")}) {
      if (page[0].contains(name)) {
        ++pages[name];
        aimedPages[name] += page[0].contains(QStringLiteral("针对练习")) ? 1 : 0;
        for (const QString& line : page) {
          remainders[name] += line.count(QStringLiteral("=()…()"));
        }
      }
    }
  }
  QVERIFY(pages[QStringLiteral("王小明")] > 0);
  QCOMPARE(aimedPages[QStringLiteral("王小明")], pages[QStringLiteral("王小明")]);
  QVERIFY(remainders[QStringLiteral("王小明")] > 700);
  for (const QString& name : {QStringLiteral("李小红"), QStringLiteral("张三")}) {
    QVERIFY(pages[name] > 0);
    QCOMPARE(aimedPages[name], 0);
    QCOMPARE(remainders[name], qsizetype{240});
  }
}

void PrintWindowAimedTest::aDatabaseThatCannotBeReadIsRefusedWhole_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("said");
  QTest::newRow("missing") << "missing" << "找不到批改记录";
  QTest::newRow("not a database") << "text" << "打不开批改记录";
  QTest::newRow("a folder") << "folder" << "找不到批改记录";
  QTest::newRow("another program's") << "foreign" << "别的程序的数据库";
}

void PrintWindowAimedTest::aDatabaseThatCannotBeReadIsRefusedWhole() {
  QFETCH(QString, kind);
  QFETCH(QString, said);
  const QString path = out_->filePath(QStringLiteral("其他.sqlite"));
  if (kind == u"text") {
    QVERIFY(WriteFile(path, "王小明 26 27 28\n"));
  } else if (kind == u"folder") {
    QVERIFY(QDir().mkpath(path));
  } else if (kind == u"foreign") {
    {
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                     QStringLiteral("other"));
      other.setDatabaseName(path);
      QVERIFY(other.open());
      QVERIFY(QSqlQuery(QStringLiteral("CREATE TABLE books (title TEXT)"), other).isActive());
      other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
  }
  const QByteArray before = QFileInfo(path).isFile() ? ReadFile(path) : QByteArray();
  window_->SetMarksDatabase(path);
  Control<QCheckBox>("aimedCheck")->setChecked(true);
  const QString folder = SetUpRun(QStringLiteral("aimed"));
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY(!window_->Busy());
  const QString error = Control<QLabel>("errorLabel")->text();
  QVERIFY2(error.contains(said) && !error.contains(u'\n'), qPrintable(error));
  QVERIFY(error.contains(QDir::toNativeSeparators(path)));
  // Nothing written: no folder of PDFs, and the file (or its absence) as it was.
  QVERIFY(!QFileInfo::exists(folder));
  QCOMPARE(QFileInfo::exists(path), kind != u"missing");
  if (QFileInfo(path).isFile()) {
    QCOMPARE(ReadFile(path), before);
  }
}

void PrintWindowAimedTest::theMarksOptionNamesTheDatabaseNotAList_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("database");
  QTest::addColumn<QString>("list");
  QTest::newRow("none") << QStringList{"tessorin-print", "名单.xlsx"} << QString() << "名单.xlsx";
  QTest::newRow("before the list")
      << QStringList{"tessorin-print", "--marks", "m.sqlite", "名单.csv"} << "m.sqlite"
      << "名单.csv";
  QTest::newRow("after the list")
      << QStringList{"tessorin-print", "名单.csv", "--marks", "m.sqlite"} << "m.sqlite"
      << "名单.csv";
  QTest::newRow("joined") << QStringList{"tessorin-print", "--marks=m.sqlite"} << "m.sqlite"
                          << QString();
  QTest::newRow("a list after --")
      << QStringList{"tessorin-print", "--", "--marks"} << QString() << "--marks";
}

void PrintWindowAimedTest::theMarksOptionNamesTheDatabaseNotAList() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, database);
  QFETCH(QString, list);
  QCOMPARE(tessorin::print::MarksDatabaseArgument(arguments), database);
  QCOMPARE(tessorin::print::ClassListArgument(arguments), list);
}

QTEST_MAIN(PrintWindowAimedTest)
#include "print_window_aimed_test.moc"
