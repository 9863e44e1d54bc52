// The print window for a whole class: 全班同一套题 (every pupil the same set, the class's key
// once, on paper and in the PDFs, remembered next time) and the marking key of different sets
// (批改答案.pdf beside the class files, and 打印批改答案).
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "paper/marking_key.h"
#include "paper/paper_set.h"
#include "paper/set_pdf.h"
#include "print_window.h"
#include "support/find_control.h"
#include "support/test_files.h"
#include "support/when_modal.h"

namespace {

using tessorin::testing::ReadFile;

// The text of a PDF as pdftotext reads it, pages ended by form feeds.
QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  return text.waitForFinished(60000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

const QString kClass = QStringLiteral("四(2)班");
const QStringList kNames{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};

std::vector<tessorin::paper::Pupil> Pupils() {
  std::vector<tessorin::paper::Pupil> pupils;
  for (const QString& name : kNames) {
    pupils.push_back({kClass, name});
  }
  return pupils;
}

}  // namespace

class PrintWindowClassTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void oneSetForTheClassWritesItsKeyOnceAndIsRemembered();
  void oneSetForTheClassPrintsTheKeyOnceAtTheEnd();
  void differentSetsGetAMarkingKeyFileAndButton();

private:
  template <typename T>
  T* Control(const char* name) const {
    return tessorin::testing::FindControl<T>(*window_, name);
  }

  // The class pasted, seed 21, worksheet pages 2 to 3.
  void SetUp(bool sameSet) {
    Control<QLineEdit>("classBox")->setText(kClass);
    QGuiApplication::clipboard()->setText(kNames.join(u'\n'));
    Control<QPlainTextEdit>("pupilsBox")->selectAll();
    Control<QPlainTextEdit>("pupilsBox")->paste();
    Control<QLineEdit>("seedBox")->setText(QStringLiteral("21"));
    Control<QLineEdit>("folderBox")->setText(folder_);
    Control<QSpinBox>("firstSheetBox")->setValue(2);
    Control<QSpinBox>("lastSheetBox")->setValue(3);
    Control<QCheckBox>("sameSetBox")->setChecked(sameSet);
  }

  void WritePdfs() {
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
    QVERIFY2(window_->Busy(), qPrintable(Control<QLabel>("errorLabel")->text()));
    QVERIFY(ended.wait(120000));
  }

  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<QTemporaryDir> out_;
  std::unique_ptr<PrintWindow> window_;
  QString folder_;
  const tessorin::paper::PaperLayout layout_{{2, 3}, false};
};

void PrintWindowClassTest::init() {
  // PDFs the same bytes each time, whatever second they are drawn in.
  qputenv("SOURCE_DATE_EPOCH", "1700000000");
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  out_ = std::make_unique<QTemporaryDir>();
  folder_ = out_->filePath(QStringLiteral("run"));
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PrintWindowClassTest::cleanup() {
  window_.reset();
  out_.reset();
}

// Each pupil's file is the first set under their name; 全班答案.pdf is that set's key once,
// naming the class and 全班同一套; there is no marking key; the next session has it ticked.
void PrintWindowClassTest::oneSetForTheClassWritesItsKeyOnceAndIsRemembered() {
  QVERIFY(!Control<QCheckBox>("sameSetBox")->isChecked());  // different sets unless asked
  SetUp(true);
  WritePdfs();
  QCOMPARE(
      QDir(folder_).entryList(QDir::Files, QDir::Name),
      QStringList({"01-张三.pdf", "02-李四.pdf", "03-王五.pdf", "全班答案.pdf", "全班题目.pdf",
                   "出题记录.json"}));
  const std::vector<tessorin::paper::PaperSet> sets =
      tessorin::paper::BuildPaperSets(21, 1, Pupils(), true);
  QCOMPARE(ReadFile(QDir(folder_).filePath(QStringLiteral("03-王五.pdf"))),
           tessorin::paper::RenderSetPdf(sets[2], tessorin::paper::Parts::Problems, layout_));
  const tessorin::paper::PaperSet key = tessorin::paper::ClassKeySet(sets.front(), Pupils());
  QCOMPARE(ReadFile(QDir(folder_).filePath(QStringLiteral("全班答案.pdf"))),
           tessorin::paper::RenderClassPdf({key}, tessorin::paper::Parts::Answers,
                                           QStringLiteral("全班答案"), layout_));
  const QString keyText = PdfText(QDir(folder_).filePath(QStringLiteral("全班答案.pdf")));
  QCOMPARE(keyText.count(u'\f'), 1);
  QVERIFY2(
      keyText.startsWith(QStringLiteral("四(2)班 全班同一套 · 答案 Page2–3 · 题目编号 21 第 1 套")),
      qPrintable(keyText));
  // The same problems for all: only the names differ.
  QCOMPARE(PdfText(QDir(folder_).filePath(QStringLiteral("02-李四.pdf")))
               .replace(QStringLiteral("李四"), QStringLiteral("张三")),
           PdfText(QDir(folder_).filePath(QStringLiteral("01-张三.pdf"))));
  QVERIFY(PdfText(QDir(folder_).filePath(QStringLiteral("02-李四.pdf")))
              .startsWith(QStringLiteral("四(2)班 李四 全班同一套 · 题目 Page2–3")));

  window_->close();
  window_ = std::make_unique<PrintWindow>();
  QVERIFY(Control<QCheckBox>("sameSetBox")->isChecked());
  QVERIFY(Control<QPushButton>("markingKeyButton") != nullptr);
}

// On paper: each pupil's problems, then the class's one key, for the choices with keys; the
// pupils' problem pages are the same but for the name.
void PrintWindowClassTest::oneSetForTheClassPrintsTheKeyOnceAtTheEnd() {
  SetUp(true);
  for (const bool keysAtEnd : {true, false}) {
    Control<QComboBox>("partsBox")->setCurrentIndex(keysAtEnd ? 0 : 1);
    const QString pdf = out_->filePath(QStringLiteral("printed-%1.pdf").arg(keysAtEnd));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    window_->Print(std::move(printer), false);
    QVERIFY(ended.wait(120000));
    const QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 4);  // a page of problems each, one of the key
    for (qsizetype i = 0; i < 3; ++i) {
      QVERIFY2(
          pages[i].startsWith(kClass + u' ' + kNames[i] + QStringLiteral(" 全班同一套 · 题目")),
          qPrintable(pages[i]));
      QCOMPARE(QString(pages[i]).replace(kNames[i], QStringLiteral("某")),
               QString(pages[0]).replace(kNames[0], QStringLiteral("某")));
    }
    QVERIFY2(pages[3].startsWith(QStringLiteral("四(2)班 全班同一套 · 答案 Page2–3")),
             qPrintable(pages[3]));
  }
}

// Different sets: 批改答案.pdf beside the class files holds every pupil's key lines for the
// chosen pages, in list order; 打印批改答案 prints the same key, and with 全班同一套题 refuses.
void PrintWindowClassTest::differentSetsGetAMarkingKeyFileAndButton() {
  SetUp(false);
  WritePdfs();
  QCOMPARE(QDir(folder_).entryList(QDir::Files, QDir::Name),
           QStringList({"01-张三.pdf", "02-李四.pdf", "03-王五.pdf", "全班答案.pdf", "全班题目.pdf",
                        "出题记录.json", "批改答案.pdf"}));
  tessorin::paper::MarkingKey key(layout_.sheets);
  for (const tessorin::paper::PaperSet& set : tessorin::paper::BuildPaperSets(21, 1, Pupils())) {
    key.Add(set);
  }
  const QByteArray expected = tessorin::paper::RenderMarkingKeyPdf(key);
  QCOMPARE(ReadFile(QDir(folder_).filePath(QStringLiteral("批改答案.pdf"))), expected);
  const QString text = PdfText(QDir(folder_).filePath(QStringLiteral("批改答案.pdf")));
  QVERIFY(text.indexOf(QStringLiteral("1. 四(2)班 张三")) <
          text.indexOf(QStringLiteral("2. 四(2)班 李四")));
  QVERIFY(text.indexOf(QStringLiteral("2. 四(2)班 李四")) <
          text.indexOf(QStringLiteral("3. 四(2)班 王五")));

  const QString printed = out_->filePath(QStringLiteral("marking.pdf"));
  tessorin::testing::WhenModal<QPrintDialog>(this, [&](QPrintDialog* dialog) {
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(printed);
    dialog->done(QDialog::Accepted);
  });
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  QTest::mouseClick(Control<QPushButton>("markingKeyButton"), Qt::LeftButton);
  QVERIFY(ended.wait(120000));
  QCOMPARE(PdfText(printed), text);
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("3 名学生的批改答案")),
           qPrintable(Control<QLabel>("statusLabel")->text()));

  Control<QCheckBox>("sameSetBox")->setChecked(true);
  QTest::mouseClick(Control<QPushButton>("markingKeyButton"), Qt::LeftButton);
  QVERIFY(!window_->Busy());
  QVERIFY(Control<QLabel>("errorLabel")->text().contains(QStringLiteral("全班答案")));
}

QTEST_MAIN(PrintWindowClassTest)
#include "print_window_class_test.moc"
