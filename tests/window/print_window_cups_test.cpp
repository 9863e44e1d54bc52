// The print window against a real CUPS scheduler of the test's own (tests/printing/
// private_cups.sh starts it): a job arrives whole, and a cancelled job, or one whose window is
// closed mid-run, sends nothing at all.
#include <cups/cups.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "print_window.h"
#include "support/find_control.h"

namespace {

// Jobs the scheduler holds or has done, for the test's queue.
int Jobs(int which) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs(&jobs, qgetenv("TESSORIN_TEST_QUEUE").constData(), 0, which);
  cupsFreeJobs(count, jobs);
  return count;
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

  std::unique_ptr<QPrinter> Printer() const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(queue_);
    printer->setDocName(QStringLiteral("Tessorin test"));
    return printer;
  }

  // Starts printing, and presses 取消 (or closes the window) once a few pupils are drawn.
  void PrintAndStopMidway(bool byClosing) {
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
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
  QFile::remove(printed_);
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

QTEST_MAIN(PrintWindowCupsTest)
#include "print_window_cups_test.moc"
