// The print window's output folder: PDFs of an earlier run are never replaced without a
// question, a run goes into the folder whole or not at all, and a killed run's leftovers go.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "print_window.h"
#include "support/find_control.h"
#include "support/usb_stick.h"

namespace {

// Every entry of a folder with its bytes (a folder's as "<folder>"), hidden ones too.
std::map<QString, QByteArray> Contents(const QString& path) {
  std::map<QString, QByteArray> contents;
  const QDir folder(path);
  for (const QFileInfo& entry :
       folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    QFile file(entry.filePath());
    contents[entry.fileName()] =
        entry.isDir() ? QByteArray("<folder>")
                      : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
  }
  return contents;
}

const QString kSheets = QStringLiteral(TESSORIN_SHEETS_PATH);

// A class list of `count` pupils, 学生001 …, for tessorin-sheets.
QString ClassList(const QString& folder, int count) {
  QFile file(QDir(folder).filePath(QStringLiteral("class.txt")));
  if (file.open(QIODevice::WriteOnly)) {
    for (int i = 1; i <= count; ++i) {
      file.write(QStringLiteral("学生%1\n").arg(i, 3, 10, QChar(u'0')).toUtf8());
    }
  }
  return file.fileName();
}

QByteArray LockText(const QString& folder) {
  QFile lock(QDir(folder).filePath(QStringLiteral(".tessorin-sheets.lock")));
  return lock.open(QIODevice::ReadOnly) ? lock.readAll() : QByteArray();
}

QStringList Names(const QString& path) {
  return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class PrintWindowFolderTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void aSecondRunAsksAndReplacingLeavesNoStalePupil();
  void replacingALongListLeavesNoStaleClassFile();
  void aNewFolderOrCancelLeavesTheEarlierRunAlone();
  void aFileThatAppearsMidRunIsNeverReplaced();
  void aMoveThatFailsHalfwayPutsTheFolderBack();
  void aKilledRunsLeftoversGoButAHeldOneStays();
  void aFullDiskIsSaidInChineseAndLeavesNothing();
  void theWindowWaitsForTheCommandAndNeverTouchesItsRun();
  void theCommandIsToldTheWindowHoldsTheFolder();
  void waitingCanBeCancelledOrEndsWhenTheFolderIsFree();
  void aRunKilledMidMoveIsPutRightBeforeTheQuestion();
  void anExFatStickTakesARunAndAReplace();
  void openFolderSaysWhenNothingOpensIt();

private:
  template <typename T>
  T* Control(const char* name) const {
    return tessorin::testing::FindControl<T>(*window_, name);
  }

  void SetUp(const QStringList& names) {
    Control<QLineEdit>("classBox")->setText(QStringLiteral("四(2)班"));
    Control<QPlainTextEdit>("pupilsBox")->setPlainText(names.join(u'\n'));
    Control<QLineEdit>("seedBox")->setText(QStringLiteral("9"));
    Control<QLineEdit>("folderBox")->setText(folder_);
  }

  // Presses 生成 PDF, answering the question about an earlier run with `answer` if one comes,
  // and waits for the run to end. False when no run started.
  bool Run(const QString& answer = {}, bool* asked = nullptr) {
    bool questioned = false;
    QTimer::singleShot(0, this, [&] {
      if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        questioned = true;
        for (QAbstractButton* button : question->buttons()) {
          if (button->text().startsWith(answer)) {
            button->click();
          }
        }
      }
    });
    QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
    QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
    if (asked != nullptr) {
      *asked = questioned;
    }
    return window_->Busy() && ended.wait(120000);
  }

  QString Error() const { return Control<QLabel>("errorLabel")->text(); }
  QString Status() const { return Control<QLabel>("statusLabel")->text(); }

  // Answers the question about an earlier run with `answer` when it comes, keeping its text.
  void AnswerWhenAsked(const QString& answer, QString* asked,
                       const std::function<void()>& meanwhile = {}) {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [=] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (question == nullptr) {
        return;
      }
      poll->deleteLater();
      poll->stop();
      *asked = question->text();
      if (meanwhile) {
        meanwhile();
      }
      for (QAbstractButton* button : question->buttons()) {
        if (button->text().startsWith(answer)) {
          button->click();
        }
      }
    });
    poll->start(20);
  }

  std::unique_ptr<QTemporaryDir> out_;
  QString folder_;
  std::unique_ptr<QTemporaryDir> settings_;
  std::unique_ptr<PrintWindow> window_;
};

void PrintWindowFolderTest::init() {
  // Each test starts from nothing remembered, and never touches the user's own settings.
  settings_ = std::make_unique<QTemporaryDir>();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
  out_ = std::make_unique<QTemporaryDir>();
  folder_ = out_->filePath(QStringLiteral("四(2)班"));
  window_ = std::make_unique<PrintWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PrintWindowFolderTest::cleanup() {
  window_.reset();
  out_.reset();
}

void PrintWindowFolderTest::aSecondRunAsksAndReplacingLeavesNoStalePupil() {
  SetUp({"张三", "李四", "王五"});
  bool asked = true;
  QVERIFY(Run({}, &asked));
  QVERIFY(!asked);
  QCOMPARE(Names(folder_),
           QStringList({".tessorin-files.txt", ".tessorin-sheets.lock", "01-张三.pdf",
                        "02-李四.pdf", "03-王五.pdf", "全班答案.pdf", "全班题目.pdf",
                        "出题记录.json", "批改答案.pdf"}));
  const QByteArray firstZhang = Contents(folder_)["01-张三.pdf"];

  SetUp({"张三", "李四"});  // 王五 has left the class
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("10"));
  QVERIFY(Run(QStringLiteral("替换"), &asked));
  QVERIFY(asked);
  QCOMPARE(Names(folder_),
           QStringList({".tessorin-files.txt", ".tessorin-sheets.lock", "01-张三.pdf",
                        "02-李四.pdf", "全班答案.pdf", "全班题目.pdf", "出题记录.json",
                        "批改答案.pdf"}));
  QVERIFY(Contents(folder_)["01-张三.pdf"] != firstZhang);
  QVERIFY(Error().isEmpty());
}

// A list of over 100 pupils splits the class files (全班题目-1.pdf, -2.pdf …); a shorter class
// that replaces it leaves none of them behind.
void PrintWindowFolderTest::replacingALongListLeavesNoStaleClassFile() {
  QStringList year;
  for (int i = 1; i <= 101; ++i) {
    year << QStringLiteral("学生%1").arg(i);
  }
  SetUp(year);
  // One worksheet page each: the files are what counts here, and 101 pupils stay quick.
  Control<QSpinBox>("lastSheetBox")->setValue(1);
  QVERIFY(Run());
  const QStringList split = {"全班答案-1.pdf", "全班答案-2.pdf", "全班题目-1.pdf",
                             "全班题目-2.pdf"};
  for (const QString& name : split) {
    QVERIFY2(QFileInfo::exists(QDir(folder_).filePath(name)), qPrintable(name));
  }
  SetUp({"张三", "李四"});
  QVERIFY(Run(QStringLiteral("替换")));
  QVERIFY(Error().isEmpty());
  QCOMPARE(Names(folder_),
           QStringList({".tessorin-files.txt", ".tessorin-sheets.lock", "01-张三.pdf",
                        "02-李四.pdf", "全班答案.pdf", "全班题目.pdf", "出题记录.json",
                        "批改答案.pdf"}));
}

void PrintWindowFolderTest::aNewFolderOrCancelLeavesTheEarlierRunAlone() {
  SetUp({"张三", "李四"});
  QVERIFY(Run());
  const auto first = Contents(folder_);

  bool asked = false;
  QVERIFY(!Run(QStringLiteral("取消"), &asked));
  QVERIFY(asked);
  QVERIFY(Contents(folder_) == first);

  QVERIFY(Run(QStringLiteral("新文件夹")));
  QVERIFY(Contents(folder_) == first);
  QCOMPARE(Control<QLineEdit>("folderBox")->text(), folder_ + QStringLiteral("-2"));
  QCOMPARE(Names(folder_ + QStringLiteral("-2")).size(), 8);  // with the lock and the lists
  // From the -2 folder, a new folder counts on: -3, not -2-2.
  QVERIFY(Run(QStringLiteral("新文件夹")));
  QCOMPARE(Control<QLineEdit>("folderBox")->text(), folder_ + QStringLiteral("-3"));
}

// The files go in only when the run has ended, on the window's own thread, so a file planted
// right after the start is always there before them.
void PrintWindowFolderTest::aFileThatAppearsMidRunIsNeverReplaced() {
  SetUp({"学生1", "学生2", "学生3"});
  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY(window_->Busy());
  QFile planted(QDir(folder_).filePath(QStringLiteral("02-学生2.pdf")));
  QVERIFY(planted.open(QIODevice::WriteOnly));
  planted.write("the teacher's own file");
  planted.close();
  QVERIFY(ended.wait(120000));
  QVERIFY2(Error().contains(QStringLiteral("02-学生2.pdf")), qPrintable(Error()));
  QVERIFY2(Error().contains(QStringLiteral("保持原样")), qPrintable(Error()));
  const auto left = Contents(folder_);
  QCOMPARE(left.size(), std::size_t{1});
  QCOMPARE(left.begin()->second, QByteArray("the teacher's own file"));
}

void PrintWindowFolderTest::aMoveThatFailsHalfwayPutsTheFolderBack() {
  SetUp({"张三", "李四"});
  QVERIFY(Run());
  QVERIFY(QDir(folder_).mkdir(QStringLiteral("03-王五.pdf")));  // a folder where a PDF would go
  const auto before = Contents(folder_);

  SetUp({"张三", "李四", "王五"});
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("11"));
  QVERIFY(Run(QStringLiteral("替换")));
  QVERIFY2(Error().contains(QStringLiteral("03-王五.pdf")), qPrintable(Error()));
  QVERIFY(Contents(folder_) == before);
}

void PrintWindowFolderTest::aKilledRunsLeftoversGoButAHeldOneStays() {
  QVERIFY(QDir().mkpath(folder_));
  const QDir folder(folder_);
  // A run killed midway: its lock names a process that is gone.
  QVERIFY(folder.mkdir(QStringLiteral(".tessorin-run-killed")));
  QProcess gone;
  gone.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
  QVERIFY(gone.waitForStarted());
  const qint64 gonePid = gone.processId();
  QVERIFY(gone.waitForFinished());
  const QString killedLock = folder.filePath(QStringLiteral(".tessorin-run-killed/held.lock"));
  QByteArray lockText;
  {
    QLockFile real(killedLock);
    QVERIFY(real.tryLock(0));
    QFile written(killedLock);
    QVERIFY(written.open(QIODevice::ReadOnly));
    lockText = written.readAll();
    real.unlock();
  }
  QFile lock(killedLock);
  QVERIFY(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(gonePid) + lockText.mid(lockText.indexOf('\n')));
  lock.close();
  QFile(folder.filePath(QStringLiteral(".tessorin-run-killed/01-张三.pdf")))
      .open(QIODevice::WriteOnly);
  // A run still going: its lock is held.
  QVERIFY(folder.mkdir(QStringLiteral(".tessorin-run-running")));
  QLockFile held(folder.filePath(QStringLiteral(".tessorin-run-running/held.lock")));
  QVERIFY(held.tryLock(0));

  SetUp({"张三"});
  QVERIFY(Run());
  QCOMPARE(Names(folder_),
           QStringList({".tessorin-files.txt", ".tessorin-run-running", ".tessorin-sheets.lock",
                        "01-张三.pdf", "全班答案.pdf", "全班题目.pdf", "出题记录.json",
                        "批改答案.pdf"}));
}

// A disk too small for a class's PDFs, as a nearly full USB stick: a tmpfs of 256 KiB, mounted
// by the test when it runs as root.
void PrintWindowFolderTest::aFullDiskIsSaidInChineseAndLeavesNothing() {
  const QString disk = out_->filePath(QStringLiteral("stick"));
  QVERIFY(QDir().mkpath(disk));
  if (QProcess::execute(QStringLiteral("mount"),
                        {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk}) != 0) {
    QSKIP("no tmpfs can be mounted here (the test needs root)");
  }
  const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk}); });
  folder_ = QDir(disk).filePath(QStringLiteral("四(2)班"));
  SetUp({"张三", "李四", "王五", "赵六", "钱七", "孙八"});
  QVERIFY(Run());
  QVERIFY2(Error().contains(QStringLiteral("磁盘已满")), qPrintable(Error()));
  QVERIFY(!QFileInfo::exists(folder_));
  QCOMPARE(Names(disk), QStringList());
}

// tessorin-sheets writes a class of 300 into the folder while the window is pressed: the window
// waits, saying who holds the folder, and only then asks about what is now an earlier run,
// counting every file of it; cancelled, the command's files are all there.
void PrintWindowFolderTest::theWindowWaitsForTheCommandAndNeverTouchesItsRun() {
  const QString list = ClassList(out_->path(), 300);
  QProcess command;
  command.start(kSheets, {"--roster", list, "--out", folder_, "--seed", "1", "--sheets", "1-2"});
  QTRY_VERIFY_WITH_TIMEOUT(LockText(folder_).startsWith("tessorin-sheets "), 30000);
  SetUp({"张三", "李四", "王五", "赵六", "钱七"});
  QString asked;
  AnswerWhenAsked(QStringLiteral("取消"), &asked);
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY2(Status().contains(QStringLiteral("tessorin-sheets（进程 %1）").arg(command.processId())),
           qPrintable(Status()));
  QVERIFY(window_->Busy());
  QVERIFY(asked.isEmpty());
  QVERIFY(command.waitForFinished(300000));
  QCOMPARE(command.exitCode(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
  QVERIFY2(asked.contains(QStringLiteral("307 个以前生成的 PDF")), qPrintable(asked));
  QTRY_VERIFY(!window_->Busy());
  const QStringList pdfs = QDir(folder_).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  QCOMPARE(pdfs.size(), 307);
  QVERIFY(pdfs.contains(QStringLiteral("001-学生001.pdf")));
  QVERIFY(!pdfs.contains(QStringLiteral("01-张三.pdf")));
}

// While the window holds the folder (its question is open), tessorin-sheets says so in one
// line and writes nothing.
void PrintWindowFolderTest::theCommandIsToldTheWindowHoldsTheFolder() {
  SetUp({"张三"});
  QVERIFY(Run());
  const auto before = Contents(folder_);
  const QString list = ClassList(out_->path(), 2);
  QString asked;
  QProcess command;
  AnswerWhenAsked(QStringLiteral("取消"), &asked, [&] {
    command.start(kSheets, {"--roster", list, "--out", folder_, "--seed", "2", "--force"});
    command.waitForFinished(60000);
  });
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QTRY_VERIFY(!asked.isEmpty());
  const QByteArray err = command.readAllStandardError();
  QCOMPARE(command.exitCode(), 1);
  QVERIFY2(err.contains(QStringLiteral("tessorin-print (process %1) is writing into")
                            .arg(QApplication::applicationPid())
                            .toUtf8()),
           err.constData());
  QCOMPARE(err.count('\n'), 1);
  QVERIFY(Contents(folder_) == before);
}

// Another writer's lock (held here by the test): the wait can be cancelled, leaving nothing;
// pressed again, the run starts by itself once the folder is let go.
void PrintWindowFolderTest::waitingCanBeCancelledOrEndsWhenTheFolderIsFree() {
  QVERIFY(QDir().mkpath(folder_));
  const int held = ::open(QFile::encodeName(folder_ + QStringLiteral("/.tessorin-sheets.lock")),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  QVERIFY(held >= 0);
  QCOMPARE(::flock(held, LOCK_EX), 0);
  QCOMPARE(::write(held, "tessorin-sheets 4242\n", 21), 21);
  SetUp({"张三"});
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY2(Status().contains(QStringLiteral("tessorin-sheets（进程 4242）正在往文件夹")),
           qPrintable(Status()));
  QVERIFY(!Control<QPushButton>("pdfButton")->isEnabled());
  QTest::mouseClick(Control<QPushButton>("cancelButton"), Qt::LeftButton);
  QVERIFY(!window_->Busy());
  QCOMPARE(Status(), QStringLiteral("已取消，没有生成任何文件"));
  QCOMPARE(Names(folder_), QStringList({".tessorin-sheets.lock"}));

  QSignalSpy ended(window_.get(), &PrintWindow::RunEnded);
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QVERIFY(window_->Busy());
  QTest::qWait(300);
  QCOMPARE(ended.count(), 0);
  ::close(held);
  QVERIFY(ended.wait(60000));
  QVERIFY2(Error().isEmpty(), qPrintable(Error()));
  QVERIFY(QFileInfo::exists(QDir(folder_).filePath(QStringLiteral("01-张三.pdf"))));
}

// A replacing run of tessorin-sheets killed while it sets the earlier files aside: the window
// first puts them back, then asks with their true number, and nothing is lost.
void PrintWindowFolderTest::aRunKilledMidMoveIsPutRightBeforeTheQuestion() {
  if (QProcess::execute(QStringLiteral("strace"), {QStringLiteral("-V")}) != 0) {
    QSKIP("strace is not installed");
  }
  const QString list = ClassList(out_->path(), 7);
  QCOMPARE(QProcess::execute(kSheets,
                             {"--roster", list, "--out", folder_, "--seed", "1", "--sheets", "1"}),
           0);
  const auto before = Contents(folder_);
  QProcess::execute(QStringLiteral("strace"),
                    {"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename", "-e",
                     "inject=rename:signal=KILL:when=4", kSheets, "--roster", list, "--out",
                     folder_, "--seed", "2", "--sheets", "1", "--force"});
  QVERIFY(Contents(folder_) != before);  // killed midway: earlier files sit aside
  SetUp({"学生001"});
  QString asked;
  AnswerWhenAsked(QStringLiteral("取消"), &asked);
  QTest::mouseClick(Control<QPushButton>("pdfButton"), Qt::LeftButton);
  QTRY_VERIFY(!asked.isEmpty());
  QVERIFY2(asked.contains(QStringLiteral("10 个以前生成的 PDF")), qPrintable(asked));
  QVERIFY(Contents(folder_) == before);
}

// An exFAT stick, as most teachers carry: a run goes on, and a second one replaces it.
void PrintWindowFolderTest::anExFatStickTakesARunAndAReplace() {
  const tessorin::testing::UsbStick stick(out_->path().toStdString(),
                                          tessorin::testing::StickFormat::ExFat);
  if (!stick.Mounted()) {
    QSKIP("no stick can be mounted here (it needs root, FUSE and a loop device)");
  }
  folder_ = QString::fromStdString(stick.Path()) + QStringLiteral("/四(2)班");
  SetUp({"张三", "李四"});
  QVERIFY(Run());
  QVERIFY2(Error().isEmpty(), qPrintable(Error()));
  const auto first = Contents(folder_);
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("10"));
  bool asked = false;
  QVERIFY(Run(QStringLiteral("替换"), &asked));
  QVERIFY(asked);
  QVERIFY2(Error().isEmpty(), qPrintable(Error()));
  const auto second = Contents(folder_);
  QCOMPARE(Names(folder_),
           QStringList({".tessorin-files.txt", ".tessorin-sheets.lock", "01-张三.pdf",
                        "02-李四.pdf", "全班答案.pdf", "全班题目.pdf", "出题记录.json",
                        "批改答案.pdf"}));
  QVERIFY(second.at(QStringLiteral("01-张三.pdf")) != first.at(QStringLiteral("01-张三.pdf")));
}

// With no program to open a folder (none on the path), the button says so and where the PDFs are.
void PrintWindowFolderTest::openFolderSaysWhenNothingOpensIt() {
  SetUp({"张三"});
  QVERIFY(Run());
  const QByteArray path = qgetenv("PATH");
  const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
  qputenv("PATH", out_->path().toUtf8());
  QTest::mouseClick(Control<QPushButton>("openFolderButton"), Qt::LeftButton);
  QVERIFY2(Error().startsWith(QStringLiteral("没有能打开文件夹的文件管理器")), qPrintable(Error()));
}

QTEST_MAIN(PrintWindowFolderTest)
#include "print_window_folder_test.moc"
