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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>

#include "print_window.h"
#include "support/find_control.h"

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
  void aNewFolderOrCancelLeavesTheEarlierRunAlone();
  void aFileThatAppearsMidRunIsNeverReplaced();
  void aMoveThatFailsHalfwayPutsTheFolderBack();
  void aKilledRunsLeftoversGoButAHeldOneStays();
  void aFullDiskIsSaidInChineseAndLeavesNothing();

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
  QCOMPARE(Names(folder_), QStringList({"01-张三.pdf", "02-李四.pdf", "03-王五.pdf", "全班答案.pdf",
                                        "全班题目.pdf"}));
  const QByteArray firstZhang = Contents(folder_)["01-张三.pdf"];

  SetUp({"张三", "李四"});  // 王五 has left the class
  Control<QLineEdit>("seedBox")->setText(QStringLiteral("10"));
  QVERIFY(Run(QStringLiteral("替换"), &asked));
  QVERIFY(asked);
  QCOMPARE(Names(folder_),
           QStringList({"01-张三.pdf", "02-李四.pdf", "全班答案.pdf", "全班题目.pdf"}));
  QVERIFY(Contents(folder_)["01-张三.pdf"] != firstZhang);
  QVERIFY(Error().isEmpty());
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
  QCOMPARE(Names(folder_ + QStringLiteral("-2")).size(), 4);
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
           QStringList({".tessorin-run-running", "01-张三.pdf", "全班答案.pdf", "全班题目.pdf"}));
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

QTEST_MAIN(PrintWindowFolderTest)
#include "print_window_folder_test.moc"
