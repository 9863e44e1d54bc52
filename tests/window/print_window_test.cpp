// Drives the real print window headless: names pasted, PDFs written and read back, a class list
// opened, a run cancelled, a class printed to a printer that writes PDF, and its errors.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "command_line.h"
#include "paper/paper_set.h"
#include "paper/set_pdf.h"
#include "preview_dialog.h"
#include "print_window.h"
#include "support/find_control.h"
#include "support/test_files.h"
#include "support/when_modal.h"
#include "window_memory.h"

namespace {

using tessorin::testing::ReadFile;
using tessorin::testing::WriteFile;

// Everything in a folder, hidden entries too, so a left-over temporary folder shows.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class PrintWindowTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void pastedNamesBecomeOnePdfEachAndKeepTheirSeed();
  void anOpenedClassListFillsTheBoxes();
  void aBadClassListIsExplainedInChinese();
  void theClassListOnTheCommandLineIsTheFirstArgument_data();
  void theClassListOnTheCommandLineIsTheFirstArgument();
  void errorsAreShownAndNothingIsWritten_data();
  void errorsAreShownAndNothingIsWritten();
  void aCancelledRunLeavesNoFiles();
  void aCancelledPrintToAFileLeavesNoFile();
  void printsTheClassAsOneJob();
  void printsWhatThePaperChoicesSay();
  void everythingIsReachableByKeyboard();
  void anOpenedListIsReadOnceUntilTheBoxIsEdited();
  void escapeCancelsAndTheFocusLandsOnTheResult();
  void thePreviewShowsTheWholeJob();
  void theNextSessionStartsWhereThisOneEnded();
  void aLostPupilsSetIsMadeAgainFromItsNumber();
  void enterInABoxMakesThePdfs();
  void closingMidRunHoldsTheRunUntilAnswered();
  void aRangeIsCountedAndOneThatSelectsNothingIsRefused();
  void pageRangesStayAsTypedDigitByDigit();
  void copiesAreRememberedOnlyWhenAsked();
  void aCancelledPrintDialogPrintsNothingAndSaysSo();
  void theClassListAndItsSeedComeBackNextTime();
  void aListGoneSinceShowsItsNamesAsTheyWere();
  void theSeedSaysSinceWhenItIsUsed_data();
  void theSeedSaysSinceWhenItIsUsed();
  void theOldestSeedDaysGoFirst();

private:
  template <typename T>
  T* Control(const char* name) const {
    return tessorin::testing::FindControl<T>(*window_, name);
  }

  // Presses a button and waits for the run it starts to end.
  void RunWith(const char* button) {
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
    QVERIFY2(window_->Busy(), qPrintable(Control<QLabel>("errorLabel")->text()));
    QVERIFY(ended.wait(120000));
  }

  void SetUp(const QString& classText, const QString& names, const QString& seed) {
    Control<QLineEdit>("classBox")->setText(classText);
    QGuiApplication::clipboard()->setText(names);  // as a column copied from a spreadsheet
    Control<QPlainTextEdit>("pupilsBox")->selectAll();
    Control<QPlainTextEdit>("pupilsBox")->paste();
    Control<QLineEdit>("seedBox")->setText(seed);
    Control<QLineEdit>("folderBox")->setText(out_->filePath(QStringLiteral("四(2)班")));
  }

  // A printer that writes the job it gets as a PDF at `path`.
  static std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
  }

  // Prints on `printer`, one-sided, and waits for the run to end.
  void PrintWith(std::unique_ptr<QPrinter> printer) {
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    window_->Print(std::move(printer), false);
    QVERIFY(ended.wait(120000));
  }

  // The text of a PDF as pdftotext reads it, pages ended by form feeds.
  static QString PdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000)) {
      return {};
    }
    return QString::fromUtf8(text.readAllStandardOutput());
  }

  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<PrintWindow> window_;
  std::unique_ptr<QTemporaryDir> out_;
};

void PrintWindowTest::init() {
  // Each test starts from nothing remembered, and never touches the user's own settings; PDFs
  // are the same bytes each time, so those the window wrote compare with those drawn here even
  // when a second turns over between the two.
  qputenv("SOURCE_DATE_EPOCH", "1700000000");
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  out_ = std::make_unique<QTemporaryDir>();
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PrintWindowTest::cleanup() {
  window_.reset();
  out_.reset();
}

void PrintWindowTest::pastedNamesBecomeOnePdfEachAndKeepTheirSeed() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("Tessorin 打印"));
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三\r\n李四\r\n张三\r\n"),
        QStringLiteral("42"));
  RunWith("pdfButton");

  const QString folder = out_->filePath(QStringLiteral("四(2)班"));
  // Beside the PDFs, only the folder's lock, the list of what the run wrote and its record.
  QCOMPARE(Entries(folder),
           QStringList({".tessorin-files.txt", ".tessorin-sheets.lock", "01-张三.pdf",
                        "02-李四.pdf", "03-张三.pdf", "全班答案.pdf", "全班题目.pdf",
                        "出题记录.json", "批改答案.pdf"}));
  const QStringList pdfs = QDir(folder).entryList(QDir::Files, QDir::Name);
  const QString classText = QStringLiteral("四(2)班");
  const auto sets = tessorin::paper::BuildPaperSets(
      42, 1, {{classText, "张三"}, {classText, "李四"}, {classText, "张三"}});
  for (std::size_t i = 0; i < sets.size(); ++i) {
    QCOMPARE(ReadFile(QDir(folder).filePath(pdfs[static_cast<qsizetype>(i)])),
             tessorin::paper::RenderSetPdf(sets[i], tessorin::paper::Parts::Problems));
  }
  QCOMPARE(ReadFile(QDir(folder).filePath(QStringLiteral("全班答案.pdf"))),
           tessorin::paper::RenderClassPdf(sets, tessorin::paper::Parts::Answers,
                                           QStringLiteral("全班答案")));
  QVERIFY(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("已生成 3 份 PDF")));
  QVERIFY(Control<QPushButton>("openFolderButton")->isVisible());
  QVERIFY(Control<QLabel>("errorLabel")->text().isEmpty());
  QVERIFY(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("题目编号 42")));
  // The same problems until the teacher asks for new ones.
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("42"));
  QTest::mouseClick(Control<QPushButton>("newSeedButton"), Qt::LeftButton);
  QVERIFY(Control<QLineEdit>("seedBox")->text() != QStringLiteral("42"));
}

void PrintWindowTest::anOpenedClassListFillsTheBoxes() {
  const QString list = out_->filePath(QStringLiteral("名单.csv"));
  QStringEncoder gb18030("GB18030");
  QVERIFY(WriteFile(
      list, gb18030(QStringLiteral("四年级三班名单,,\r\n学号,学生名,班级\r\n1,张三,四(3)班\r\n"
                                   "2,\"李\r\n四\",四(3)班\r\n"))));
  window_->OpenRoster(list);
  QCOMPARE(Control<QLineEdit>("classBox")->text(), QStringLiteral("四(3)班"));
  // One pupil a line: the line break inside a cell shows as a space.
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), QStringLiteral("张三\n李 四"));
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("跳过了第 1 行的标题")),
           qPrintable(Control<QLabel>("statusLabel")->text()));
  QVERIFY(Control<QLineEdit>("folderBox")
              ->text()
              .endsWith(QStringLiteral("四(3)班-") + QDate::currentDate().toString(Qt::ISODate)));
}

void PrintWindowTest::theClassListOnTheCommandLineIsTheFirstArgument_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("list");
  QTest::newRow("none") << QStringList{"tessorin-print"} << QString();
  QTest::newRow("a list") << QStringList{"tessorin-print", "名单.xlsx"} << "名单.xlsx";
  QTest::newRow("after options") << QStringList{"tessorin-print", "-x", "a.csv", "b.csv"}
                                 << "a.csv";
  QTest::newRow("a name like an option")
      << QStringList{"tessorin-print", "--", "-名单.csv"} << "-名单.csv";
}

void PrintWindowTest::theClassListOnTheCommandLineIsTheFirstArgument() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, list);
  QCOMPARE(tessorin::print::ClassListArgument(arguments), list);
}

void PrintWindowTest::aBadClassListIsExplainedInChinese() {
  Control<QPlainTextEdit>("pupilsBox")->setPlainText(QStringLiteral("王五"));
  const QString list = out_->filePath(QStringLiteral("名单.csv"));
  QVERIFY(WriteFile(list, "a,b,c\n1,2,3\n"));
  window_->OpenRoster(list);
  QVERIFY2(Control<QLabel>("errorLabel")->text().contains(QStringLiteral("加一行标题")),
           qPrintable(Control<QLabel>("errorLabel")->text()));
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), QStringLiteral("王五"));

  // What the system says of a file it cannot open reaches the window in Chinese too.
  window_->OpenRoster(out_->filePath(QStringLiteral("不在这里.csv")));
  QVERIFY2(Control<QLabel>("errorLabel")->text().endsWith(QStringLiteral("：文件不存在")),
           qPrintable(Control<QLabel>("errorLabel")->text()));
  window_->OpenRoster(out_->path());
  QVERIFY2(Control<QLabel>("errorLabel")
               ->text()
               .endsWith(QStringLiteral("：这是一个文件夹，不是名单文件")),
           qPrintable(Control<QLabel>("errorLabel")->text()));
}

void PrintWindowTest::errorsAreShownAndNothingIsWritten_data() {
  QTest::addColumn<QString>("names");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("says");
  QTest::newRow("no names") << ""
                            << "out"
                            << "名单里没有学生";
  QTest::newRow("a name only of digits") << "张三\n12345"
                                         << "out"
                                         << "只有数字";
  QTest::newRow("a name too long for paper") << "张三\n" + QString(41, u'长') << "out"
                                             << "学生名单 第 2 行：姓名有 41 个字";
  QTest::newRow("a character the font lacks") << "张\U0001F600"
                                              << "out"
                                              << "U+1F600";
  QTest::newRow("a folder that cannot be made") << "张三"
                                                << "file/out"
                                                << "是一个文件，不是文件夹";
  QTest::newRow("a pupil without a class") << "\t张三"
                                           << "out"
                                           << "学生名单 第 1 行的学生没有班级";
}

void PrintWindowTest::errorsAreShownAndNothingIsWritten() {
  QFETCH(QString, names);
  QFETCH(QString, folder);
  QFETCH(QString, says);
  QVERIFY(WriteFile(out_->filePath(QStringLiteral("file")), "a file, not a folder"));
  SetUp(QStringLiteral("四(2)班"), names, QStringLiteral("1"));
  Control<QLineEdit>("folderBox")->setText(out_->filePath(folder));
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY(!window_->Busy());
  QVERIFY2(Control<QLabel>("errorLabel")->text().contains(says),
           qPrintable(Control<QLabel>("errorLabel")->text()));
  QCOMPARE(Entries(out_->path()), QStringList({"file"}));
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), names);  // nothing lost
}

// A cancelled run leaves the folder as it found it: gone when the run made it, and a folder
// the teacher already had still there, empty, though nothing went into it.
void PrintWindowTest::aCancelledRunLeavesNoFiles() {
  QStringList names;
  for (int i = 1; i <= 400; ++i) {
    names << QStringLiteral("学生%1").arg(i);
  }
  const QString folder = out_->filePath(QStringLiteral("四(2)班"));
  for (const bool teachersOwn : {false, true}) {
    if (teachersOwn) {
      QVERIFY(QDir().mkpath(folder));
    }
    SetUp(QStringLiteral("四(2)班"), names.join(u'\n'), QStringLiteral("7"));
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
    QVERIFY(Control<QPushButton>("cancelButton")->isVisible());
    QVERIFY(!Control<QPushButton>("pdfButton")->isEnabled());
    QTest::mouseClick(Control<QPushButton>("cancelButton"), Qt::LeftButton);
    QVERIFY(ended.wait(120000));
    QVERIFY(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("已取消")));
    QCOMPARE(QFileInfo::exists(folder), teachersOwn);
    if (teachersOwn) {  // with only the lock file every writer of the folder shares
      QCOMPARE(Entries(folder), QStringList({".tessorin-sheets.lock"}));
    }
    QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("7"));
    QVERIFY(Control<QPushButton>("pdfButton")->isEnabled());
  }
}

// A print to a file, cancelled, leaves no half-written file behind.
void PrintWindowTest::aCancelledPrintToAFileLeavesNoFile() {
  QStringList names;
  for (int i = 1; i <= 400; ++i) {
    names << QStringLiteral("学生%1").arg(i);
  }
  SetUp(QStringLiteral("四(2)班"), names.join(u'\n'), QStringLiteral("7"));
  const QString pdf = out_->filePath(QStringLiteral("printed.pdf"));
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(PdfPrinter(pdf), false);
  QVERIFY(window_->Busy());
  QTest::mouseClick(Control<QPushButton>("cancelButton"), Qt::LeftButton);
  QVERIFY(ended.wait(120000));
  QCOMPARE(Control<QLabel>("statusLabel")->text(), QStringLiteral("已取消打印"));
  QCOMPARE(Entries(out_->path()), QStringList());
}

void PrintWindowTest::printsTheClassAsOneJob() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三\n李四"), QStringLiteral("5"));
  const QString pdf = out_->filePath(QStringLiteral("printed.pdf"));
  PrintWith(PdfPrinter(pdf));
  // A file is said to be saved, not sent to a printer.
  QVERIFY2(Control<QLabel>("statusLabel")
               ->text()
               .startsWith(QStringLiteral("已把 2 名学生的题目和答案保存到 %1，共 68 页")
                               .arg(QDir::toNativeSeparators(pdf))),
           qPrintable(Control<QLabel>("statusLabel")->text()));

  const QString printed = PdfText(pdf);
  QCOMPARE(printed.count(QChar(u'\f')), 2 * 34);
  QCOMPARE(printed.count(QRegularExpression(
               QStringLiteral("四\\(2\\)班 张三 · 题目 Page\\d+(–\\d+)? · 题目编号 5 第 1 套"))),
           20);
  QCOMPARE(printed.count(QRegularExpression(
               QStringLiteral("四\\(2\\)班 李四 · 答案 Page\\d+(–\\d+)? · 题目编号 5 第 2 套"))),
           14);
}

// Only the keys, of worksheet pages 3 and 4, in the roomy layout: one key page a pupil, and the
// PDFs of the same choice hold the same.
void PrintWindowTest::printsWhatThePaperChoicesSay() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三\n李四"), QStringLiteral("5"));
  Control<QComboBox>("partsBox")->setCurrentText(QStringLiteral("只要答案"));
  Control<QSpinBox>("lastSheetBox")->setValue(4);
  Control<QSpinBox>("firstSheetBox")->setValue(3);
  Control<QCheckBox>("roomyBox")->setChecked(true);
  const QString pdf = out_->filePath(QStringLiteral("printed.pdf"));
  PrintWith(PdfPrinter(pdf));
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("2 名学生的答案")),
           qPrintable(Control<QLabel>("statusLabel")->text()));
  const QString printed = PdfText(pdf);
  QCOMPARE(printed.count(QChar(u'\f')), 2);
  QVERIFY2(printed.contains(QStringLiteral(
               "四(2)班 张三 · 答案 Page3–4 · 题目编号 5 第 1 套 · 第 1 页 / 共 1 页")),
           qPrintable(printed));
  QVERIFY(printed.contains(QStringLiteral("四(2)班 李四 · 答案 Page3–4 · 题目编号 5 第 2 套")));
  QVERIFY(!printed.contains(QStringLiteral("· 题目 Page")));

  RunWith("pdfButton");
  const QString folder = out_->filePath(QStringLiteral("四(2)班"));
  const auto sets = tessorin::paper::BuildPaperSets(
      5, 1, {{QStringLiteral("四(2)班"), "张三"}, {QStringLiteral("四(2)班"), "李四"}});
  QCOMPARE(ReadFile(QDir(folder).filePath(QStringLiteral("02-李四-答案.pdf"))),
           tessorin::paper::RenderSetPdf(sets[1], tessorin::paper::Parts::Answers,
                                         tessorin::paper::PaperLayout{{3, 4}, true}));
}

void PrintWindowTest::everythingIsReachableByKeyboard() {
  Control<QLineEdit>("classBox")->setFocus();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  for (const char* next :
       {"pupilsBox", "openRosterButton", "seedBox", "setBox", "newSeedButton", "partsBox",
        "firstSheetBox", "lastSheetBox", "roomyBox", "sameSetBox", "aimedCheck", "folderBox",
        "chooseFolderButton", "copiesBox", "rememberCopiesBox", "pdfButton", "previewButton",
        "printButton", "markingKeyButton"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
  }
}

// Classes that are numbers, a name holding a comma: the run takes the pupils as the list gave
// them, not as the box would read again; an edit of the box switches back to the box.
void PrintWindowTest::anOpenedListIsReadOnceUntilTheBoxIsEdited() {
  const QString list = out_->filePath(QStringLiteral("名单.csv"));
  QVERIFY(WriteFile(list, "班级,姓名\r\n1,张三\r\n2,\"Smith, John\"\r\n"));
  window_->OpenRoster(list);
  QCOMPARE(Control<QLabel>("pupilsCount")->text(), QStringLiteral("共 2 名"));
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("6"));
  Control<QLineEdit>("folderBox")->setText(out_->filePath(QStringLiteral("run")));
  RunWith("pdfButton");
  const auto sets =
      tessorin::paper::BuildPaperSets(6, 1,
                                      {{QStringLiteral("1"), QStringLiteral("张三")},
                                       {QStringLiteral("2"), QStringLiteral("Smith, John")}});
  // Two classes, a folder each: the second pupil is first in class 2's, with the list's second set.
  QCOMPARE(ReadFile(out_->filePath(QStringLiteral("run/2/01-Smith, John.pdf"))),
           tessorin::paper::RenderSetPdf(sets[1], tessorin::paper::Parts::Problems));

  Control<QPlainTextEdit>("pupilsBox")->appendPlainText(QStringLiteral("赵六"));
  QCOMPARE(Control<QLabel>("pupilsCount")->text(), QStringLiteral("共 3 名"));
}

void PrintWindowTest::escapeCancelsAndTheFocusLandsOnTheResult() {
  QStringList names;
  for (int i = 1; i <= 300; ++i) {
    names << QStringLiteral("学生%1").arg(i);
  }
  SetUp(QStringLiteral("四(2)班"), names.join(u'\n'), QStringLiteral("7"));
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  Control<QPushButton>("pdfButton")->setFocus();
  QTest::keyClick(Control<QPushButton>("pdfButton"), Qt::Key_Return);  // Enter presses it
  QTRY_VERIFY(window_->Busy());
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  QVERIFY(ended.wait(120000));
  QVERIFY(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("已取消")));
  QCOMPARE(QApplication::focusWidget(), Control<QLabel>("statusLabel"));

  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三"), QStringLiteral("7"));
  RunWith("pdfButton");
  QCOMPARE(QApplication::focusWidget(), Control<QPushButton>("openFolderButton"));
}

// The preview lays out the job the printer gets: its page count, each page as printed (the
// ink starts where the printed page's does), a pupil found from the list; the window stays live.
void PrintWindowTest::thePreviewShowsTheWholeJob() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三\n李四"), QStringLiteral("5"));
  const QString printed = out_->filePath(QStringLiteral("printed.pdf"));
  PrintWith(PdfPrinter(printed));
  QImage fromPrinted;
  {
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-f"), QStringLiteral("21"), QStringLiteral("-l"),
                  QStringLiteral("21"), QStringLiteral("-scale-to-x"), QStringLiteral("600"),
                  QStringLiteral("-scale-to-y"), QStringLiteral("-1"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), printed, out_->filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    QVERIFY(fromPrinted.load(out_->filePath(QStringLiteral("page.png"))));
  }
  int pages = -1;
  QString counts;
  QImage shown;
  bool live = false;
  tessorin::testing::WhenModal<PreviewDialog>(this, [&](PreviewDialog* preview) {
    QSignalSpy laidOut(preview, &PreviewDialog::LaidOut);
    QVERIFY(preview->PageCount() > 0 || laidOut.wait(60000));
    pages = preview->PageCount();
    counts = preview->findChild<QLabel*>(QStringLiteral("previewCounts"))->text();
    // The second pupil is found in the list, and their first page (21: the keys come at the
    // end) is drawn.
    auto* pupils = preview->findChild<QComboBox*>(QStringLiteral("previewPupilBox"));
    QSignalSpy pageShown(preview, &PreviewDialog::PageShown);
    pupils->setFocus();
    QTest::keyClick(pupils, Qt::Key_Down);
    live = preview->Page() != 21 || pageShown.isEmpty();  // not drawn on the keystroke itself
    QTRY_COMPARE_WITH_TIMEOUT(preview->Page(), 21, 30000);
    shown = preview->PageImage();
    preview->reject();
  });
  QTest::mouseClick(Control<QPushButton>("previewButton"), Qt::LeftButton);
  QCOMPARE(pages, 2 * 34);
  QVERIFY2(counts.contains(QStringLiteral("共 68 页")), qPrintable(counts));
  QVERIFY(live);
  QVERIFY(!shown.isNull());
  // The first column with ink, as a share of the width, on the preview and on the printed page.
  const auto firstInk = [](const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int x = 0; x < grey.width(); ++x) {
      for (int y = 0; y < grey.height(); ++y) {
        if (qGray(grey.pixel(x, y)) < 128) {
          return static_cast<double>(x) / grey.width();
        }
      }
    }
    return 1.0;
  };
  QVERIFY(firstInk(shown) < 0.2);
  QVERIFY2(std::abs(firstInk(shown) - firstInk(fromPrinted)) < 0.01,
           qPrintable(QStringLiteral("%1 %2").arg(firstInk(shown)).arg(firstInk(fromPrinted))));
  const auto inkRows = [](const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int rows = 0;
    for (int y = 0; y < grey.height(); ++y) {
      for (int x = 0; x < grey.width(); ++x) {
        if (qGray(grey.pixel(x, y)) < 128) {
          ++rows;
          break;
        }
      }
    }
    return static_cast<double>(rows) / grey.height();
  };
  QVERIFY2(std::abs(inkRows(shown) - inkRows(fromPrinted)) < 0.03,
           qPrintable(QStringLiteral("%1 %2").arg(inkRows(shown)).arg(inkRows(fromPrinted))));
}

// Pages 35 to 60 of two pupils' job are the second pupil's problems; past the job, nothing.
void PrintWindowTest::aRangeIsCountedAndOneThatSelectsNothingIsRefused() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三\n李四"), QStringLiteral("5"));
  Control<QComboBox>("partsBox")
      ->setCurrentText(QStringLiteral("题目和答案（每个学生的答案紧跟在题目后）"));
  const auto printer = [this](int from, int to) {
    auto made = PdfPrinter(out_->filePath(QStringLiteral("range.pdf")));
    made->setPrintRange(QPrinter::PageRange);
    made->setFromTo(from, to);
    return made;
  };
  PrintWith(printer(35, 60));
  QVERIFY2(Control<QLabel>("statusLabel")
                   ->text()
                   .contains(QStringLiteral("已把 1 名学生的题目和答案保存到")) &&
               Control<QLabel>("statusLabel")->text().contains(QStringLiteral("共 26 页")),
           qPrintable(Control<QLabel>("statusLabel")->text()));
  // Pages 55 to 60 are the second pupil's key alone, and said so.
  PrintWith(printer(55, 60));
  QVERIFY2(
      Control<QLabel>("statusLabel")->text().contains(QStringLiteral("已把 1 名学生的答案保存到")),
      qPrintable(Control<QLabel>("statusLabel")->text()));

  // Past the job, or running past its end: refused with the pages there are, never cut short.
  for (const auto& [from, to] : {std::pair{69, 80}, std::pair{60, 80}}) {
    QFile::remove(out_->filePath(QStringLiteral("range.pdf")));
    window_->Print(printer(from, to), false);
    QVERIFY(!window_->Busy());
    QVERIFY2(Control<QLabel>("errorLabel")->text().contains(QStringLiteral("只有 68 页")) &&
                 Control<QLabel>("errorLabel")->text().contains(QStringLiteral("1 到 68 页")),
             qPrintable(Control<QLabel>("errorLabel")->text()));
    QVERIFY(!QFileInfo::exists(out_->filePath(QStringLiteral("range.pdf"))));
  }
}

// Typed as a person types, a digit at a time, neither box moves the other; a range that runs
// backwards is refused when used, with the pages that can be chosen.
void PrintWindowTest::pageRangesStayAsTypedDigitByDigit() {
  auto* first = Control<QSpinBox>("firstSheetBox");
  auto* last = Control<QSpinBox>("lastSheetBox");
  QCOMPARE(first->accessibleName(), QStringLiteral("练习从第几页"));
  QCOMPARE(last->accessibleName(), QStringLiteral("练习到第几页"));
  const auto type = [](QSpinBox* box, const QString& digits) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, digits);
  };
  struct Typing {
    int first, last;
    const char* typedFirst;
    const char* typedLast;
    int wantFirst, wantLast;
  };
  for (const Typing& typing : {Typing{1, 40, "10", "15", 10, 15}, Typing{1, 5, "10", "20", 10, 20},
                               Typing{3, 4, "1", "12", 1, 12}}) {
    first->setValue(typing.first);
    last->setValue(typing.last);
    type(first, QString::fromLatin1(typing.typedFirst));
    type(last, QString::fromLatin1(typing.typedLast));
    QCOMPARE(first->value(), typing.wantFirst);
    QCOMPARE(last->value(), typing.wantLast);
  }
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三"), QStringLiteral("5"));
  type(first, QStringLiteral("10"));
  type(last, QStringLiteral("5"));
  QCOMPARE(first->value(), 10);
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY(!window_->Busy());
  QCOMPARE(Control<QLabel>("errorLabel")->text(),
           QStringLiteral(
               "练习第 10 页到第 5 页：开始的页在结束的页后面；请填 1 到 40 之间、从小到大的两页"));
  QVERIFY(!QFileInfo::exists(out_->filePath(QStringLiteral("四(2)班"))));
}

void PrintWindowTest::theNextSessionStartsWhereThisOneEnded() {
  SetUp(QStringLiteral("四(5)班"), QStringLiteral("张三"), QStringLiteral("5"));
  const QString folder = out_->filePath(QStringLiteral("my folder"));
  Control<QLineEdit>("folderBox")->clear();
  QTest::keyClicks(Control<QLineEdit>("folderBox"), folder);  // typed: a folder of the teacher's
  Control<QComboBox>("partsBox")->setCurrentText(QStringLiteral("只要题目"));
  Control<QSpinBox>("lastSheetBox")->setValue(5);
  Control<QSpinBox>("firstSheetBox")->setValue(3);
  RunWith("pdfButton");
  window_->close();

  window_ = std::make_unique<PrintWindow>();
  QCOMPARE(Control<QLineEdit>("classBox")->text(), QStringLiteral("四(5)班"));
  QCOMPARE(Control<QLineEdit>("folderBox")->text(), folder);
  QCOMPARE(Control<QComboBox>("partsBox")->currentText(), QStringLiteral("只要题目"));
  QCOMPARE(Control<QSpinBox>("firstSheetBox")->value(), 3);
  QCOMPARE(Control<QSpinBox>("lastSheetBox")->value(), 5);
}

// The page header of 乙's lost set says 题目编号 5 第 2 套: listed alone from set 2, the same PDF.
void PrintWindowTest::aLostPupilsSetIsMadeAgainFromItsNumber() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("甲\n乙"), QStringLiteral("5"));
  RunWith("pdfButton");
  const QString folder = out_->filePath(QStringLiteral("四(2)班"));
  const QByteArray lost = ReadFile(QDir(folder).filePath(QStringLiteral("02-乙.pdf")));
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("乙"), QStringLiteral("5"));
  Control<QSpinBox>("setBox")->setValue(2);
  Control<QLineEdit>("folderBox")->setText(out_->filePath(QStringLiteral("again")));
  RunWith("pdfButton");
  QCOMPARE(ReadFile(out_->filePath(QStringLiteral("again/02-乙.pdf"))), lost);  // their number
}

void PrintWindowTest::enterInABoxMakesThePdfs() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三"), QStringLiteral("5"));
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  Control<QLineEdit>("classBox")->setFocus();
  QTest::keyClick(Control<QLineEdit>("classBox"), Qt::Key_Return);
  QVERIFY(ended.wait(120000));
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("已生成 1 份 PDF")),
           qPrintable(Control<QLabel>("statusLabel")->text()));
}

// Closing during a run asks; until the teacher answers, nothing goes into the folder, however
// long the question stays open. 继续 lets the run finish; 取消并关闭 leaves nothing.
void PrintWindowTest::closingMidRunHoldsTheRunUntilAnswered() {
  const QString folder = out_->filePath(QStringLiteral("四(2)班"));
  for (const QString& answer : {QStringLiteral("继续"), QStringLiteral("取消并关闭")}) {
    SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三\n李四"), QStringLiteral("5"));
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
    QVERIFY(window_->Busy());
    bool emptyWhileAsked = false;
    QTimer::singleShot(0, this, [&] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(question != nullptr);
      QTest::qWait(3000);  // long enough for the run itself to end
      emptyWhileAsked = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty();
      for (QAbstractButton* button : question->buttons()) {
        if (button->text().startsWith(answer)) {
          button->click();
        }
      }
    });
    const bool closed = window_->close();
    QVERIFY(emptyWhileAsked);
    if (answer == QStringLiteral("继续")) {
      QVERIFY(!closed);
      QVERIFY(ended.count() > 0 || ended.wait(60000));
      QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 5);
      QVERIFY(QDir(folder).removeRecursively());
    } else {
      QVERIFY(closed);
      QVERIFY(!QFileInfo::exists(folder));
    }
  }
}

// 份数 shows beside the printer; it outlives the session only when 记住份数 is ticked.
void PrintWindowTest::copiesAreRememberedOnlyWhenAsked() {
  for (const bool remember : {false, true}) {
    Control<QSpinBox>("copiesBox")->setValue(3);
    Control<QCheckBox>("rememberCopiesBox")->setChecked(remember);
    window_->close();
    window_ = std::make_unique<PrintWindow>();
    QCOMPARE(Control<QSpinBox>("copiesBox")->value(), remember ? 3 : 1);
    QCOMPARE(Control<QCheckBox>("rememberCopiesBox")->isChecked(), remember);
  }
}

void PrintWindowTest::aCancelledPrintDialogPrintsNothingAndSaysSo() {
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三"), QStringLiteral("5"));
  QString whileChoosing;
  tessorin::testing::WhenModal<QPrintDialog>(this, [&](QPrintDialog* dialog) {
    whileChoosing = Control<QLabel>("statusLabel")->text();
    dialog->reject();
  });
  QTest::mouseClick(Control<QPushButton>("printButton"), Qt::LeftButton);
  QVERIFY2(whileChoosing.contains(QStringLiteral("这次打印：1 名学生，共 34 页")),
           qPrintable(whileChoosing));
  QCOMPARE(Control<QLabel>("statusLabel")->text(), QStringLiteral("没有打印"));
  QVERIFY(!window_->Busy());
}

// Yesterday's PDFs and today's printout match: the list is read again and its 题目编号 stays,
// until 换一批题目 or another list.
void PrintWindowTest::theClassListAndItsSeedComeBackNextTime() {
  const QString list = out_->filePath(QStringLiteral("四(2)班.csv"));
  QVERIFY(WriteFile(list, "姓名\n张三\n李四\n"));
  window_->OpenRoster(list);
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("77"));
  Control<QSpinBox>("setBox")->setValue(3);
  window_->close();

  const auto reopen = [this] {
    window_ = std::make_unique<PrintWindow>();
    window_->RecallPupils();
  };
  reopen();
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), QStringLiteral("张三\n李四"));
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("77"));
  QCOMPARE(Control<QSpinBox>("setBox")->value(), 3);

  // Read again, not replayed: a pupil added to the list since is there.
  QVERIFY(WriteFile(list, "姓名\n张三\n李四\n王五\n"));
  window_->close();
  reopen();
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(),
           QStringLiteral("张三\n李四\n王五"));
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("77"));
  QVERIFY(Control<QLabel>("errorLabel")->text().isEmpty());

  // The same list opened again keeps its problems; another list gets new ones.
  window_->OpenRoster(list);
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("77"));
  const QString other = out_->filePath(QStringLiteral("四(3)班.csv"));
  QVERIFY(WriteFile(other, "姓名\n赵六\n"));
  window_->OpenRoster(other);
  QVERIFY(Control<QLineEdit>("seedBox")->text() != QStringLiteral("77"));
  QCOMPARE(Control<QSpinBox>("setBox")->value(), 1);
  QTest::mouseClick(Control<QPushButton>("newSeedButton"), Qt::LeftButton);
  const QString fresh = Control<QLineEdit>("seedBox")->text();
  window_->close();
  reopen();
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), QStringLiteral("赵六"));
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), fresh);

  // Typed names come back as typed.
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("甲\n乙"), QStringLiteral("8"));
  window_->close();
  reopen();
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), QStringLiteral("甲\n乙"));
  QCOMPARE(Control<QLabel>("pupilsCount")->text(), QStringLiteral("共 2 名"));
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("8"));
}

// A list on a USB stick that is not in: said, and its names kept as they were last shown.
void PrintWindowTest::aListGoneSinceShowsItsNamesAsTheyWere() {
  const QString list = out_->filePath(QStringLiteral("名单.csv"));
  QVERIFY(WriteFile(list, "姓名\n张三\n李四\n"));
  window_->OpenRoster(list);
  window_->close();
  QVERIFY(QFile::remove(list));
  window_ = std::make_unique<PrintWindow>();
  window_->RecallPupils();
  QCOMPARE(Control<QPlainTextEdit>("pupilsBox")->toPlainText(), QStringLiteral("张三\n李四"));
  QCOMPARE(Control<QLabel>("pupilsCount")->text(), QStringLiteral("共 2 名"));
  QVERIFY2(Control<QLabel>("errorLabel")->text().startsWith(QStringLiteral("上次的名单打不开了")),
           qPrintable(Control<QLabel>("errorLabel")->text()));
}

void PrintWindowTest::theSeedSaysSinceWhenItIsUsed_data() {
  QTest::addColumn<int>("daysAgo");
  QTest::addColumn<QString>("since");
  const QDate today = QDate::currentDate();
  const QDate yesterday = today.addDays(-1);
  const QDate lastYear = today.addYears(-1);
  QTest::newRow("yesterday") << 1
                             << (yesterday.year() == today.year()
                                     ? QStringLiteral("这个题目编号从%1月%2日开始使用。")
                                           .arg(yesterday.month())
                                           .arg(yesterday.day())
                                     : QStringLiteral("这个题目编号从%1年%2月%3日开始使用。")
                                           .arg(yesterday.year())
                                           .arg(yesterday.month())
                                           .arg(yesterday.day()));
  QTest::newRow("a year ago") << static_cast<int>(lastYear.daysTo(today))
                              << QStringLiteral("这个题目编号从%1年%2月%3日开始使用。")
                                     .arg(lastYear.year())
                                     .arg(lastYear.month())
                                     .arg(lastYear.day());
}

// Under 题目编号: since when it is in use, and that an earlier one makes the same sets again.
void PrintWindowTest::theSeedSaysSinceWhenItIsUsed() {
  QFETCH(int, daysAgo);
  QFETCH(QString, since);
  const QString hint = QStringLiteral("输入以前用过的编号，可以重新生成同样的卷子。");
  QLabel* note = Control<QLabel>("seedNote");
  SetUp(QStringLiteral("四(2)班"), QStringLiteral("张三"), QStringLiteral("31"));
  QCOMPARE(note->text(), QStringLiteral("这个题目编号还没有用过。") + hint);
  RunWith("pdfButton");
  QCOMPARE(note->text(), QStringLiteral("这个题目编号从今天开始使用。") + hint);
  window_->close();
  {
    QSettings settings(QStringLiteral("Tessorin"), QStringLiteral("tessorin-print"));
    settings.setValue(
        QStringLiteral("seed/firstUsed"),
        QStringList{QStringLiteral("31=") +
                        QDate::currentDate().addDays(-daysAgo).toString(Qt::ISODate),
                    QStringLiteral("not a day"), QStringLiteral("=2026-01-01")});
  }
  window_ = std::make_unique<PrintWindow>();
  window_->RecallPupils();
  note = Control<QLabel>("seedNote");
  QCOMPARE(Control<QLineEdit>("seedBox")->text(), QStringLiteral("31"));
  QCOMPARE(note->text(), since + hint);
  // A later run keeps the first day; an earlier 题目编号 typed shows its own.
  Control<QLineEdit>("folderBox")->setText(out_->filePath(QStringLiteral("again")));
  RunWith("pdfButton");
  QCOMPARE(note->text(), since + hint);
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("32"));
  QCOMPARE(note->text(), QStringLiteral("这个题目编号还没有用过。") + hint);
}

void PrintWindowTest::theOldestSeedDaysGoFirst() {
  WindowMemory memory;
  const QDate first(2026, 1, 1);
  for (int i = 0; i <= WindowMemory::kSeedsKept; ++i) {
    memory.NoteSeedUsed(QString::number(i), first.addDays(i));
  }
  QCOMPARE(memory.seedsFirstUsed.size(), WindowMemory::kSeedsKept);
  QVERIFY(!memory.seedsFirstUsed.contains(QStringLiteral("0")));
  QCOMPARE(memory.seedsFirstUsed.value(QStringLiteral("1")), first.addDays(1));
  memory.NoteSeedUsed(QStringLiteral("1"), first.addDays(900));  // used again: still its first day
  QCOMPARE(memory.seedsFirstUsed.value(QStringLiteral("1")), first.addDays(1));
}

QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
