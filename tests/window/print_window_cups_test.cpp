// The print window against a real CUPS scheduler of the test's own (tests/printing/
// private_cups.sh starts it, with real drivers): a job arrives whole, as the A4 pages the window
// counted, at their size on every driver; a printer that cannot print the margins is asked
// about; the preview's 打印 goes the same way; a cancelled job, or one whose window is closed
// mid-run, sends nothing at all. Two-sided short-edge arrives as such, with its blank backs;
// every remembered setting comes back, a real printer among them, and a file never replaces it.
#include <cups/cups.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "preview_dialog.h"
#include "print_window.h"
#include "support/find_control.h"
#include "support/printed_pdf.h"
#include "support/when_modal.h"

namespace {

using tessorin::testing::WhenModal;

// Jobs the scheduler holds or has done, for a queue (the test's first by default).
int Jobs(int which, const QByteArray& queue = qgetenv("TESSORIN_TEST_QUEUE")) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs(&jobs, queue.constData(), 0, which);
  cupsFreeJobs(count, jobs);
  return count;
}

// The `sides` the scheduler holds for a queue's last job, from the job's own attributes.
QByteArray LastJobsSides(const QByteArray& queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs(&jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
  int last = 0;
  for (int i = 0; i < count; ++i) {
    last = std::max(last, jobs[i].id);
  }
  cupsFreeJobs(count, jobs);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               ("ipp://localhost/printers/" + queue).constData());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", last);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "sides");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QByteArray sides;
  if (ipp_attribute_t* found = ippFindAttribute(response, "sides", IPP_TAG_KEYWORD)) {
    sides = ippGetString(found, 0, nullptr);
  }
  ippDelete(response);
  return sides;
}

QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  return text.waitForFinished(60000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

}  // namespace

class PrintWindowCupsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();
  void aJobArrivesWhole();
  void aCancelledJobSendsNothing();
  void closingMidRunAsksAndSendsNothing();
  void aQueueThatRefusesJobsIsSaidInChinese();
  void everyDriverGetsTheA4PagesTheWindowCounted_data();
  void everyDriverGetsTheA4PagesTheWindowCounted();
  void aPrinterThatCannotPrintTheMarginsIsAskedAbout_data();
  void aPrinterThatCannotPrintTheMarginsIsAskedAbout();
  void thePreviewsPrintButtonGoesTheOneWay();
  void aShortEdgeJobIsSentTwoSidedWithBlankBacks();
  void everyRememberedSettingComesBack();
  void aPrintToAFileKeepsTheRememberedPrinter();

private:
  template <typename T>
  T* Control(const char* name) const {
    return tessorin::testing::FindControl<T>(*window_, name);
  }

  void SetUp(int pupils) {
    QStringList names;
    for (int i = 1; i <= pupils; ++i) {
      names << QStringLiteral("学生%1").arg(i);
    }
    Control<QLineEdit>("classBox")->setText(QStringLiteral("四(2)班"));
    Control<QPlainTextEdit>("pupilsBox")->setPlainText(names.join(u'\n'));
    Control<QLineEdit>("seedBox")->setText(QStringLiteral("3"));
  }

  std::unique_ptr<QPrinter> Printer(const QString& queue = {}) const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(queue.isEmpty() ? queue_ : queue);
    printer->setDocName(QStringLiteral("Tessorin test"));
    return printer;
  }

  // Starts printing, and presses 取消 (or closes the window) once a few pupils are drawn.
  void PrintAndStopMidway(bool byClosing) {
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    WhenModal<QMessageBox>(this, [](QMessageBox* question) {  // over 200 sheets: yes, print
      question->button(QMessageBox::Yes)->click();
    });
    window_->Print(Printer(), false);
    QVERIFY(window_->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(Control<QProgressBar>("progressBar")->value() >= 3, 60000);
    if (byClosing) {
      int jobsWhileAsked = -1;
      QTimer::singleShot(0, this, [this, &jobsWhileAsked] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (question == nullptr) {
          return;
        }
        // A teacher who takes her time: the job, drawn meanwhile, must still wait unsent.
        QTest::qWait(8000);
        jobsWhileAsked = Jobs(CUPS_WHICHJOBS_ALL);
        for (QAbstractButton* button : question->buttons()) {
          if (button->text().startsWith(QStringLiteral("取消并关闭"))) {
            button->click();
          }
        }
      });
      QVERIFY(window_->close());
      QVERIFY(!window_->Busy());
      QCOMPARE(jobsWhileAsked, jobsBefore_);
    } else {
      QTest::mouseClick(Control<QPushButton>("cancelButton"), Qt::LeftButton);
      QVERIFY(ended.wait(60000));
      QVERIFY(Control<QProgressBar>("progressBar")->isHidden());
    }
    QTest::qWait(2000);  // time for a job, had one been sent, to reach the queue
    QCOMPARE(Jobs(CUPS_WHICHJOBS_ALL), jobsBefore_);
    QVERIFY(!QFile::exists(printed_));
  }

  // The file a queue's last job arrived as, once the scheduler has finished it.
  QString Arrived(const QString& queue, int jobsBefore) const {
    const QString file =
        qEnvironmentVariable("TESSORIN_TEST_PRINTED_DIR") + u'/' + queue + QStringLiteral(".pdf");
    const QByteArray name = queue.toUtf8();
    for (int waited = 0; waited < 600; ++waited) {
      if (Jobs(CUPS_WHICHJOBS_COMPLETED, name) > jobsBefore && QFile::exists(file)) {
        return file;
      }
      QTest::qWait(100);
    }
    return {};
  }

  // Presses 打印… and, in the print dialog, chooses `destination` (a queue, or a file when it
  // is a path) and the sides `duplex` names, then prints; waits for the run to end.
  void PrintThroughTheDialog(const QString& destination, const char* duplex) {
    bool chosen = false;
    WhenModal<QPrintDialog>(this, [&](QPrintDialog* dialog) {
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (printers == nullptr || file == nullptr) {
        dialog->reject();  // not the dialog this test knows: it fails below, never hangs
        return;
      }
      const bool toFile = destination.startsWith(u'/');
      // The dialog lists "print to a file" last, after every queue.
      printers->setCurrentIndex(toFile ? printers->count() - 1 : printers->findText(destination));
      if (toFile) {
        file->setText(destination);
      }
      auto* sides = duplex != nullptr
                        ? dialog->findChild<QRadioButton*>(QString::fromLatin1(duplex))
                        : nullptr;
      if (duplex != nullptr && (sides == nullptr || !sides->isEnabled())) {
        dialog->reject();
        return;
      }
      if (sides != nullptr) {
        sides->click();
      }
      chosen = true;
      dialog->accept();
    });
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("printButton"), Qt::LeftButton);
    QVERIFY(chosen);
    QVERIFY2(ended.wait(120000), qPrintable(Control<QLabel>("errorLabel")->text()));
  }

  struct Offered {
    QString printer;
    QPrinter::DuplexMode duplex = QPrinter::DuplexAuto;
    int copies = 0;
  };

  // What the print dialog is opened with, as 打印… sets it up; the dialog is closed unused.
  Offered PrinterOffered() {
    Offered offered;
    WhenModal<QPrintDialog>(this, [&](QPrintDialog* dialog) {
      offered = {dialog->printer()->printerName(), dialog->printer()->duplex(),
                 dialog->printer()->copyCount()};
      dialog->reject();
    });
    QTest::mouseClick(Control<QPushButton>("printButton"), Qt::LeftButton);
    return offered;
  }

  QString queue_;
  QString printed_;
  int jobsBefore_ = 0;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<PrintWindow> window_;
};

void PrintWindowCupsTest::initTestCase() {
  queue_ = qEnvironmentVariable("TESSORIN_TEST_QUEUE");
  printed_ = qEnvironmentVariable("TESSORIN_TEST_PRINTED");
  if (queue_.isEmpty()) {
    QSKIP("no CUPS scheduler of the test's own: run through tests/printing/private_cups.sh");
  }
}

void PrintWindowCupsTest::init() {
  // Each test starts from nothing remembered, and never touches the user's own settings.
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  QDir printed(qEnvironmentVariable("TESSORIN_TEST_PRINTED_DIR"));
  for (const QString& file : printed.entryList(QDir::Files)) {
    printed.remove(file);
  }
  jobsBefore_ = Jobs(CUPS_WHICHJOBS_ALL);
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PrintWindowCupsTest::cleanup() { window_.reset(); }

void PrintWindowCupsTest::aJobArrivesWhole() {
  SetUp(3);
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(Printer(), false);
  QVERIFY(ended.wait(120000));
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("送去打印")),
           qPrintable(Control<QLabel>("errorLabel")->text()));
  QTRY_COMPARE_WITH_TIMEOUT(Jobs(CUPS_WHICHJOBS_COMPLETED) > 0, true, 30000);
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(printed_), 30000);
  QCOMPARE(Jobs(CUPS_WHICHJOBS_ALL), jobsBefore_ + 1);
  const QString text = PdfText(printed_);
  QCOMPARE(text.count(QChar(u'\f')), 3 * 34);  // every pupil's problems, then every key
  for (int pupil = 1; pupil <= 3; ++pupil) {
    QCOMPARE(text.count(QStringLiteral("学生%1 · 题目").arg(pupil)), 20);
    QCOMPARE(text.count(QStringLiteral("学生%1 · 答案").arg(pupil)), 14);
  }
}

void PrintWindowCupsTest::aCancelledJobSendsNothing() {
  SetUp(60);
  PrintAndStopMidway(false);
  QVERIFY(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("已取消")));
}

void PrintWindowCupsTest::closingMidRunAsksAndSendsNothing() {
  SetUp(60);  // drawn whole within the time the question stays open, but not before it opens
  PrintAndStopMidway(true);
}

void PrintWindowCupsTest::aQueueThatRefusesJobsIsSaidInChinese() {
  const auto queueCommand = [this](const char* command) {
    QProcess admin;
    admin.start(QString::fromLatin1(command), {queue_});
    return admin.waitForFinished(30000) && admin.exitCode() == 0;
  };
  QVERIFY(queueCommand("cupsreject"));
  SetUp(1);
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(Printer(), false);
  QVERIFY(ended.wait(120000));
  QVERIFY(queueCommand("cupsaccept"));
  QVERIFY2(
      Control<QLabel>("errorLabel")->text().contains(QStringLiteral("打印机现在不接收打印任务")),
      qPrintable(Control<QLabel>("errorLabel")->text()));
  QCOMPARE(Jobs(CUPS_WHICHJOBS_ALL), jobsBefore_);
}

// Whatever the driver declares, the job is the sheets' A4 pages at their size (15 mm left
// margin), and the pages that arrive are the pages the window said, copies and blanks included.
void PrintWindowCupsTest::everyDriverGetsTheA4PagesTheWindowCounted_data() {
  QTest::addColumn<QString>("queue");
  QTest::addColumn<int>("pupils");
  QTest::addColumn<int>("copies");
  QTest::addColumn<bool>("twoSided");
  QTest::newRow("A4 without margins") << QStringLiteral("tessorin-test") << 2 << 1 << false;
  QTest::newRow("Generic PDF, 6.3 and 12.7 mm")
      << QStringLiteral("tessorin-generic") << 2 << 1 << false;
  QTest::newRow("Letter by default") << QStringLiteral("tessorin-letter") << 2 << 1 << false;
  QTest::newRow("two-sided, 2 copies") << QStringLiteral("tessorin-generic") << 3 << 2 << true;
}

void PrintWindowCupsTest::everyDriverGetsTheA4PagesTheWindowCounted() {
  QFETCH(QString, queue);
  QFETCH(int, pupils);
  QFETCH(int, copies);
  QFETCH(bool, twoSided);
  SetUp(pupils);
  // Keys after each pupil: 20 pages of problems and 14 of key, so two-sided adds no blanks;
  // with the keys gathered at the end the same holds. The roomy layout gives odd counts.
  Control<QCheckBox>("roomyBox")->setChecked(twoSided);
  const int before = Jobs(CUPS_WHICHJOBS_COMPLETED, queue.toUtf8());
  auto printer = Printer(queue);
  printer->setCopyCount(copies);
  printer->setDuplex(twoSided ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(std::move(printer), twoSided);
  QVERIFY2(ended.wait(120000), qPrintable(Control<QLabel>("errorLabel")->text()));
  const QString status = Control<QLabel>("statusLabel")->text();
  QVERIFY2(status.contains(QStringLiteral("送去打印")), qPrintable(status));
  const QString arrived = Arrived(queue, before);
  QVERIFY(!arrived.isEmpty());
  QCOMPARE(LastJobsSides(queue.toUtf8()),
           QByteArray(twoSided ? "two-sided-long-edge" : "one-sided"));
  const std::vector<QSizeF> sizes = tessorin::testing::PdfPageSizes(arrived);
  QCOMPARE(static_cast<int>(sizes.size()), tessorin::testing::PagesSaid(status));
  for (const QSizeF& size : sizes) {
    QCOMPARE(qRound(size.width()), 595);
    QCOMPARE(qRound(size.height()), 842);
  }
  const double left = tessorin::testing::LeftmostWord(arrived, 1);
  constexpr double kFifteenMm = 15 / 25.4 * 72;
  QVERIFY2(left >= kFifteenMm - 0.5 && left <= kFifteenMm + 2, qPrintable(QString::number(left)));
  if (copies > 1) {
    QVERIFY2(status.contains(QStringLiteral("× %1 份").arg(copies)), qPrintable(status));
  }
}

void PrintWindowCupsTest::aPrinterThatCannotPrintTheMarginsIsAskedAbout_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("sent");
  QTest::newRow("shrunk to fit") << QStringLiteral("缩小打印") << true;
  QTest::newRow("cancelled") << QStringLiteral("取消") << false;
}

void PrintWindowCupsTest::aPrinterThatCannotPrintTheMarginsIsAskedAbout() {
  QFETCH(QString, answer);
  QFETCH(bool, sent);
  const QString queue = QStringLiteral("tessorin-wide");
  const int before = Jobs(CUPS_WHICHJOBS_ALL, queue.toUtf8());
  SetUp(1);
  QString asked;
  WhenModal<QMessageBox>(this, [&](QMessageBox* question) {
    asked = question->text();
    for (QAbstractButton* button : question->buttons()) {
      if (button->text().startsWith(answer)) {
        button->click();
      }
    }
  });
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  window_->Print(Printer(queue), false);
  // The figures the driver declares: 57 points are 20.1 mm.
  QVERIFY2(asked.contains(QStringLiteral("左 20.1 毫米")), qPrintable(asked));
  if (!sent) {
    QVERIFY(!window_->Busy());
    QCOMPARE(Control<QLabel>("statusLabel")->text(), QStringLiteral("没有打印"));
    QTest::qWait(1000);
    QCOMPARE(Jobs(CUPS_WHICHJOBS_ALL, queue.toUtf8()), before);
    return;
  }
  QVERIFY(ended.wait(120000));
  const QString arrived = Arrived(queue, before);
  QVERIFY(!arrived.isEmpty());
  QCOMPARE(static_cast<int>(tessorin::testing::PdfPageSizes(arrived).size()),
           tessorin::testing::PagesSaid(Control<QLabel>("statusLabel")->text()));
  // Shrunk into what the printer can print: nothing left of its 20 mm edge.
  const double left = tessorin::testing::LeftmostWord(arrived, 1);
  QVERIFY2(left >= 57, qPrintable(QString::number(left)));
}

// 打印 inside the preview takes the one way of printing: the print dialog, then the question
// above 200 sheets with the copies counted, then the job whole, and a status that says it.
void PrintWindowCupsTest::thePreviewsPrintButtonGoesTheOneWay() {
  {
    QSettings settings(QStringLiteral("Tessorin"), QStringLiteral("tessorin-print"));
    settings.setValue(QStringLiteral("printer/name"), QStringLiteral("tessorin-generic"));
    settings.setValue(QStringLiteral("printer/copies"), 2);
    settings.setValue(QStringLiteral("printer/rememberCopies"), true);
  }
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QCOMPARE(Control<QSpinBox>("copiesBox")->value(), 2);
  const QString queue = QStringLiteral("tessorin-generic");  // its driver makes the copies
  QVERIFY(Control<QLabel>("printerLabel")->text().contains(queue));
  SetUp(4);  // 136 pages, twice: 272 sheets
  const int before = Jobs(CUPS_WHICHJOBS_COMPLETED, queue.toUtf8());
  QString previewCounts;
  QString asked;
  bool printerChosen = false;
  WhenModal<PreviewDialog>(this, [&](PreviewDialog* preview) {
    if (preview->PageCount() == 0) {
      QSignalSpy laidOut(preview, &PreviewDialog::LaidOut);
      QVERIFY(laidOut.wait(60000));
    }
    previewCounts = preview->findChild<QLabel*>(QStringLiteral("previewCounts"))->text();
    WhenModal<QPrintDialog>(this, [&](QPrintDialog* dialog) {
      printerChosen = dialog->printer()->printerName() == queue;
      WhenModal<QMessageBox>(this, [&](QMessageBox* question) {
        asked = question->text();
        question->button(QMessageBox::Yes)->click();
      });
      dialog->accept();
    });
    QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("previewPrintButton")),
                      Qt::LeftButton);
  });
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  QTest::mouseClick(Control<QPushButton>("previewButton"), Qt::LeftButton);
  QVERIFY(printerChosen);
  QVERIFY2(previewCounts.contains(QStringLiteral("用纸 272 张")), qPrintable(previewCounts));
  QVERIFY2(asked.contains(QStringLiteral("用纸 272 张")), qPrintable(asked));
  QVERIFY(ended.wait(120000));
  const QString status = Control<QLabel>("statusLabel")->text();
  QCOMPARE(tessorin::testing::PagesSaid(status), 272);
  const QString arrived = Arrived(queue, before);
  QVERIFY(!arrived.isEmpty());
  QCOMPARE(static_cast<int>(tessorin::testing::PdfPageSizes(arrived).size()), 272);
}

// Short-edge two-sided is two-sided: every pupil starts on the front of a sheet, a back left
// blank where a set ends on a front, and the queue is told which edge the sheets turn on.
void PrintWindowCupsTest::aShortEdgeJobIsSentTwoSidedWithBlankBacks() {
  SetUp(2);
  // The roomy layout of worksheet pages 1 to 3: three pages of problems a pupil.
  Control<QCheckBox>("roomyBox")->setChecked(true);
  Control<QSpinBox>("lastSheetBox")->setValue(3);
  const int before = Jobs(CUPS_WHICHJOBS_COMPLETED);
  PrintThroughTheDialog(queue_, "duplexShort");
  const QString status = Control<QLabel>("statusLabel")->text();
  QVERIFY2(status.contains(QStringLiteral("送去打印")), qPrintable(status));
  const QString arrived = Arrived(queue_, before);
  QVERIFY(!arrived.isEmpty());
  QCOMPARE(LastJobsSides(queue_.toUtf8()), QByteArray("two-sided-short-edge"));
  const QStringList pages = PdfText(arrived).split(QChar(u'\f'));
  QCOMPARE(static_cast<int>(tessorin::testing::PdfPageSizes(arrived).size()),
           tessorin::testing::PagesSaid(status));
  QCOMPARE(tessorin::testing::PagesSaid(status) % 2, 0);
  for (const QString& kind : {QStringLiteral("题目"), QStringLiteral("答案")}) {
    for (int pupil = 1; pupil <= 2; ++pupil) {
      const QString header = QStringLiteral("学生%1 · %2").arg(pupil).arg(kind);
      const auto first = std::find_if(pages.begin(), pages.end(),
                                      [&](const QString& page) { return page.contains(header); });
      QVERIFY2(first != pages.end(), qPrintable(header));
      QVERIFY2((first - pages.begin()) % 2 == 0, qPrintable(header));  // page 1, 3, 5 …
    }
  }
}

// One session's every choice is the next one's start: the class, where the class list came
// from, the folder typed, what goes on paper, copies kept with 记住份数, the printer and its
// sides.
void PrintWindowCupsTest::everyRememberedSettingComesBack() {
  QTemporaryDir files;
  const QString rosters = files.filePath(QStringLiteral("名单"));
  QVERIFY(QDir().mkpath(rosters));
  const QString roster = rosters + QStringLiteral("/class.txt");
  {
    QFile list(roster);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("张三\n");
  }
  WhenModal<QFileDialog>(this, [&](QFileDialog* dialog) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      name->setText(roster);  // typed, as the teacher would
      QMetaObject::invokeMethod(dialog, "accept");
    } else {
      dialog->reject();
    }
  });
  QTest::mouseClick(Control<QPushButton>("openRosterButton"), Qt::LeftButton);
  QVERIFY(Control<QPlainTextEdit>("pupilsBox")->toPlainText().contains(QStringLiteral("张三")));
  Control<QLineEdit>("classBox")->setText(QStringLiteral("四(5)班"));
  const QString folder = files.filePath(QStringLiteral("my folder"));
  Control<QLineEdit>("folderBox")->clear();
  QTest::keyClicks(Control<QLineEdit>("folderBox"), folder);  // typed: a folder of the teacher's
  // Problems only, keys not gathered: neither what goes on paper nor where the keys go is the
  // first choice's.
  Control<QComboBox>("partsBox")->setCurrentText(QStringLiteral("只要题目"));
  Control<QSpinBox>("lastSheetBox")->setValue(5);
  Control<QSpinBox>("firstSheetBox")->setValue(3);
  Control<QCheckBox>("roomyBox")->setChecked(true);
  Control<QSpinBox>("copiesBox")->setValue(2);
  Control<QCheckBox>("rememberCopiesBox")->setChecked(true);
  PrintThroughTheDialog(queue_, "duplexShort");
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("送去打印")),
           qPrintable(Control<QLabel>("errorLabel")->text()));

  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QCOMPARE(Control<QLineEdit>("classBox")->text(), QStringLiteral("四(5)班"));
  QCOMPARE(Control<QLineEdit>("folderBox")->text(), folder);
  QCOMPARE(Control<QComboBox>("partsBox")->currentText(), QStringLiteral("只要题目"));
  QCOMPARE(Control<QSpinBox>("firstSheetBox")->value(), 3);
  QCOMPARE(Control<QSpinBox>("lastSheetBox")->value(), 5);
  QVERIFY(Control<QCheckBox>("roomyBox")->isChecked());
  QCOMPARE(Control<QSpinBox>("copiesBox")->value(), 2);
  QVERIFY(Control<QCheckBox>("rememberCopiesBox")->isChecked());
  QVERIFY2(Control<QLabel>("printerLabel")->text().contains(queue_),
           qPrintable(Control<QLabel>("printerLabel")->text()));
  QString rostersOffered;
  WhenModal<QFileDialog>(this, [&](QFileDialog* dialog) {
    rostersOffered = dialog->directory().absolutePath();
    dialog->reject();
  });
  QTest::mouseClick(Control<QPushButton>("openRosterButton"), Qt::LeftButton);
  QCOMPARE(rostersOffered, rosters);
  Control<QPlainTextEdit>("pupilsBox")->setPlainText(QStringLiteral("张三"));
  const Offered offered = PrinterOffered();
  QCOMPARE(offered.printer, queue_);
  QCOMPARE(offered.duplex, QPrinter::DuplexShortSide);
  QCOMPARE(offered.copies, 2);
}

// A PDF saved through the print dialog is no printer: the one remembered stays.
void PrintWindowCupsTest::aPrintToAFileKeepsTheRememberedPrinter() {
  {
    QSettings settings(QStringLiteral("Tessorin"), QStringLiteral("tessorin-print"));
    settings.setValue(QStringLiteral("printer/name"), queue_);
  }
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  SetUp(1);
  QTemporaryDir files;
  const QString pdf = files.filePath(QStringLiteral("saved.pdf"));
  PrintThroughTheDialog(pdf, nullptr);
  QVERIFY2(Control<QLabel>("statusLabel")->text().contains(QStringLiteral("保存到")),
           qPrintable(Control<QLabel>("errorLabel")->text()));
  QVERIFY(QFile::exists(pdf));

  window_ = std::make_unique<PrintWindow>();
  QVERIFY2(Control<QLabel>("printerLabel")->text().contains(queue_),
           qPrintable(Control<QLabel>("printerLabel")->text()));
  SetUp(1);
  QCOMPARE(PrinterOffered().printer, queue_);
}

QTEST_MAIN(PrintWindowCupsTest)
#include "print_window_cups_test.moc"
