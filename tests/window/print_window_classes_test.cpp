// The print window with lists that name their class: the class a title names fills 班级 for the
// teacher to change; a list of several classes writes each class's PDFs into a folder of its
// own, numbered from 1 there, and prints class by class.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "marks/rules/run_record.h"
#include "paper/paper_set.h"
#include "paper/set_pdf.h"
#include "print_window.h"
#include "support/find_control.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::ReadFile;
using tessorin::testing::WriteFile;

QStringList Names(const QString& path, QDir::Filters filters = QDir::AllEntries) {
  return QDir(path).entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

// The text of a PDF as pdftotext reads it, pages ended by form feeds.
QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  return text.waitForFinished(60000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

// 四(1)班 and 四(2)班 mixed in one list, as a school's year list has them.
const QByteArray kTwoClasses = "姓名,班级\r\n张三,四(1)班\r\n李四,四(2)班\r\n王五,四(1)班\r\n";

}  // namespace

class PrintWindowClassesTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void theClassATitleNamesFillsTheClassBox();
  void severalClassesGoIntoAFolderEach();
  void severalClassesPrintClassByClass();

private:
  template <typename T>
  T* Control(const char* name) const {
    return tessorin::testing::FindControl<T>(*window_, name);
  }

  QString Open(const char* file, const QByteArray& bytes) {
    const QString list = out_->filePath(QString::fromUtf8(file));
    if (!WriteFile(list, bytes)) {
      QTest::qFail("the list could not be written", __FILE__, __LINE__);
    }
    window_->OpenRoster(list);
    return list;
  }

  // Presses 生成 PDF, answering a question about an earlier run with `answer`, and waits.
  bool Run(const QString& answer = {}) {
    QTimer::singleShot(0, this, [answer] {
      if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        for (QAbstractButton* button : question->buttons()) {
          if (button->text().startsWith(answer)) {
            button->click();
          }
        }
      }
    });
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
    return window_->Busy() && ended.wait(120000);
  }

  std::unique_ptr<QTemporaryDir> out_;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<PrintWindow> window_;
};

void PrintWindowClassesTest::init() {
  // Nothing remembered, and never the user's own settings; PDFs the same bytes each time.
  qputenv("SOURCE_DATE_EPOCH", "1700000000");
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  out_ = std::make_unique<QTemporaryDir>();
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PrintWindowClassesTest::cleanup() {
  window_.reset();
  out_.reset();
}

// The title's class goes into 班级, and what the teacher makes of it is what is printed; a list
// that names no class leaves 班级 as it was.
void PrintWindowClassesTest::theClassATitleNamesFillsTheClassBox() {
  auto* classBox = Control<QLineEdit>("classBox");
  classBox->setText(QStringLiteral("四(7)班"));
  Open("plain.csv", "学号,姓名\r\n1,张三\r\n");
  QCOMPARE(classBox->text(), QStringLiteral("四(7)班"));
  Open("titled.csv", "四年级(2)班学生名单,,\r\n学号,姓名,性别\r\n1,张三,男\r\n2,李四,女\r\n");
  QCOMPARE(classBox->text(), QStringLiteral("四年级(2)班"));

  classBox->setText(QStringLiteral("四(9)班"));
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("4"));
  const QString folder = out_->filePath(QStringLiteral("run"));
  Control<QLineEdit>("folderBox")->setText(folder);
  QVERIFY(Run());
  const auto sets =
      tessorin::paper::BuildPaperSets(4, 1,
                                      {{QStringLiteral("四(9)班"), QStringLiteral("张三")},
                                       {QStringLiteral("四(9)班"), QStringLiteral("李四")}});
  QCOMPARE(ReadFile(folder + QStringLiteral("/02-李四.pdf")),
           tessorin::paper::RenderSetPdf(sets[1], tessorin::paper::Parts::Problems));
}

// Each class in a folder of its own: its pupils numbered from 1 with the sets of their places
// in the whole list, its own class files; a second run asks before replacing either.
void PrintWindowClassesTest::severalClassesGoIntoAFolderEach() {
  Open("year.csv", kTwoClasses);
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("5"));
  const QString folder = out_->filePath(QStringLiteral("四年级"));
  Control<QLineEdit>("folderBox")->setText(folder);
  QVERIFY(Run());
  QVERIFY2(Control<QLabel>("errorLabel")->text().isEmpty(),
           qPrintable(Control<QLabel>("errorLabel")->text()));
  QCOMPARE(Names(folder), QStringList({"四(1)班", "四(2)班"}));
  const QString first = folder + QStringLiteral("/四(1)班");
  const QString second = folder + QStringLiteral("/四(2)班");
  for (const QString& name : {QStringLiteral("01-张三.pdf"), QStringLiteral("02-王五.pdf"),
                              QStringLiteral("全班题目.pdf"), QStringLiteral("全班答案.pdf")}) {
    QVERIFY2(Names(first, QDir::Files).contains(name), qPrintable(name));
  }
  QVERIFY(Names(second, QDir::Files).contains(QStringLiteral("01-李四.pdf")));
  QVERIFY(!Names(second, QDir::Files).contains(QStringLiteral("02-王五.pdf")));

  const auto sets =
      tessorin::paper::BuildPaperSets(5, 1,
                                      {{QStringLiteral("四(1)班"), QStringLiteral("张三")},
                                       {QStringLiteral("四(2)班"), QStringLiteral("李四")},
                                       {QStringLiteral("四(1)班"), QStringLiteral("王五")}});
  using tessorin::paper::Parts;
  QCOMPARE(ReadFile(first + QStringLiteral("/02-王五.pdf")),
           tessorin::paper::RenderSetPdf(sets[2], Parts::Problems));
  QCOMPARE(ReadFile(second + QStringLiteral("/01-李四.pdf")),
           tessorin::paper::RenderSetPdf(sets[1], Parts::Problems));
  QCOMPARE(ReadFile(first + QStringLiteral("/全班题目.pdf")),
           tessorin::paper::RenderClassPdf({sets[0], sets[2]}, Parts::Problems,
                                           QStringLiteral("全班题目")));
  QCOMPARE(ReadFile(second + QStringLiteral("/全班答案.pdf")),
           tessorin::paper::RenderClassPdf({sets[1]}, Parts::Answers, QStringLiteral("全班答案")));
  // Each class's record names its pupils as their files do, with the sets they were printed.
  const auto record = [](const QString& classFolder) {
    return tessorin::marks::ReadRunRecord(
               ReadFile(classFolder + QStringLiteral("/出题记录.json")).toStdString())
        .record;
  };
  const auto firstRecord = record(first);
  QVERIFY(firstRecord.has_value());
  QCOMPARE(firstRecord->key, (tessorin::marks::RunKey{"四(1)班", 5, 1, false}));
  QVERIFY((firstRecord->pupils ==
           std::vector<tessorin::marks::RecordPupil>{{1, "张三", 1}, {2, "王五", 3}}));
  QVERIFY((record(second)->pupils == std::vector<tessorin::marks::RecordPupil>{{1, "李四", 2}}));

  // A second run finds the first's PDFs in the class folders: asked, and cancelled, nothing moves.
  const QByteArray before = ReadFile(second + QStringLiteral("/01-李四.pdf"));
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("6"));
  QVERIFY(!Run(QStringLiteral("取消")));
  QCOMPARE(ReadFile(second + QStringLiteral("/01-李四.pdf")), before);
  QVERIFY(Run(QStringLiteral("替换")));
  QVERIFY(ReadFile(second + QStringLiteral("/01-李四.pdf")) != before);
}

// One job, class by class: 四(1)班's problems and then its keys, then 四(2)班's, each class from the
// front of a sheet.
void PrintWindowClassesTest::severalClassesPrintClassByClass() {
  Open("year.csv", kTwoClasses);
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("5"));
  const QString pdf = out_->filePath(QStringLiteral("printed.pdf"));
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(std::move(printer), true);
  QVERIFY(ended.wait(120000));
  const QStringList pages = PdfText(pdf).split(QChar(u'\f'));
  QStringList order;
  for (const QString& page : pages) {
    for (const QString& name :
         {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}) {
      if (page.contains(name) && (order.isEmpty() || order.back() != name)) {
        order << name;
      }
    }
  }
  QCOMPARE(order, QStringList({"张三", "王五", "张三", "王五", "李四"}));
  // Two-sided, every pupil, and so the second class, starts on the front of a sheet.
  const qsizetype li =
      pages.indexOf(*std::find_if(pages.begin(), pages.end(), [](const QString& page) {
        return page.contains(QStringLiteral("李四"));
      }));
  QCOMPARE(li % 2, 0);
  QVERIFY(pages[li].contains(QStringLiteral("第 2 套")));
}

QTEST_MAIN(PrintWindowClassesTest)
#include "print_window_classes_test.moc"
