// tessorin-sheets --roster writing into a folder, run as processes: re-runs two at a time, runs
// killed at random points of their writing and moving, every reason a folder can refuse, and
// USB sticks. With SOURCE_DATE_EPOCH set the same seed gives the same bytes, so a folder is
// either exactly one run's files or it is wrong.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "support/pdf_text.h"
#include "support/run_process.h"
#include "support/test_files.h"
#include "support/usb_stick.h"

namespace {

using tessorin::testing::WriteFile;

using tessorin::testing::ProcessResult;
using tessorin::testing::RunProcess;
using tessorin::testing::Sheets;
using Files = std::map<QString, QByteArray>;

const QString kSheets = QStringLiteral(TESSORIN_SHEETS_PATH);

// The files a teacher sees in a folder, with their bytes.
Files Visible(const QString& folder) {
  Files files;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
    QFile file(entry.filePath());
    files[entry.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
  }
  return files;
}

QStringList Hidden(const QString& folder) {
  QStringList hidden;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (name.startsWith(u'.')) {
      hidden << name;
    }
  }
  return hidden;
}

// A class of `count` pupils, 学生01 …, one a line.
QString ClassList(const QString& folder, int count) {
  QByteArray names;
  for (int i = 1; i <= count; ++i) {
    names += QStringLiteral("学生%1\n").arg(i, 2, 10, QChar(u'0')).toUtf8();
  }
  const QString path = QDir(folder).filePath(QStringLiteral("class.txt"));
  EXPECT_TRUE(WriteFile(path, names));
  return path;
}

QStringList Roster(const QString& list, const QString& out, int seed) {
  return {"--roster", list, "--out", out, "--seed", QString::number(seed), "--sheets", "1"};
}

class SheetsFolder : public ::testing::Test {
protected:
  QTemporaryDir dir_;
};

// Re-runs into one folder, two at a time: each either writes the whole class or says in one
// line who holds the folder, and every pupil's PDF carries that pupil's name.
TEST_F(SheetsFolder, FiftyForcedRerunsTwoAtATimeLoseNothing) {
  const QString list = ClassList(dir_.path(), 40);
  const QString out = dir_.filePath(QStringLiteral("out"));
  ASSERT_EQ(Sheets(Roster(list, out, 1)).exitCode, 0);
  int written = 0;
  for (int round = 0; round < 25; ++round) {
    QProcess runs[2];
    for (int i = 0; i < 2; ++i) {
      runs[i].start(kSheets, Roster(list, out, 2 + i) << "--force");
    }
    for (QProcess& run : runs) {
      ASSERT_TRUE(run.waitForFinished(120000));
      const QByteArray err = run.readAllStandardError();
      if (run.exitCode() == 0) {
        ++written;
        continue;
      }
      EXPECT_EQ(run.exitCode(), 1) << err.toStdString();
      EXPECT_TRUE(err.contains("tessorin-sheets (process ") && err.contains(" is writing into "))
          << err.toStdString();
      EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }
  }
  EXPECT_GE(written, 25);
  const Files files = Visible(out);
  ASSERT_EQ(files.size(), 44u);  // 40 pupils, the two class files, the marking key, the record
  for (int i = 1; i <= 40; ++i) {
    const QString name = QStringLiteral("学生%1").arg(i, 2, 10, QChar(u'0'));
    const QString file =
        QDir(out).filePath(QStringLiteral("%1-%2.pdf").arg(i, 2, 10, QChar(u'0')).arg(name));
    const auto pages = tessorin::testing::PdfPageLines(file);
    ASSERT_FALSE(pages.empty()) << file.toStdString();
    EXPECT_TRUE(pages.front().join(QString()).contains(name)) << file.toStdString();
  }
  EXPECT_EQ(Hidden(out), QStringList({".tessorin-files.txt", ".tessorin-sheets.lock"}));
}

// A run killed at random points of its writing and its moving (strace stops it with SIGKILL at
// its Nth rename or write): once the next run into the folder has put it right, the folder holds
// exactly the earlier run's files or exactly the killed run's, and nothing of the program's
// own besides its lock and its list.
TEST_F(SheetsFolder, KilledRunsLeaveTheEarlierRunOrTheWholeNewOne) {
  if (RunProcess(QStringLiteral("strace"), {"-V"}).exitCode != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  const QString list = ClassList(dir_.path(), 40);
  std::map<int, Files> runs;  // what a whole run of each seed writes
  for (const int seed : {1, 2}) {
    const QString reference = dir_.filePath(QStringLiteral("seed%1").arg(seed));
    ASSERT_EQ(Sheets(Roster(list, reference, seed)).exitCode, 0);
    runs[seed] = Visible(reference);
  }
  const QString out = dir_.filePath(QStringLiteral("out"));
  ASSERT_EQ(Sheets(Roster(list, out, 1)).exitCode, 0);
  int there = 1;
  QRandomGenerator random(24);
  std::map<int, int> outcomes;
  int midMove = 0;  // kills that left the folder between the two runs until it was put right
  for (int kill = 0; kill < 30; ++kill) {
    const bool atWrite = kill % 3 == 0;
    const QString at = atWrite ? QStringLiteral("write") : QStringLiteral("rename,renameat2");
    const int when = atWrite ? random.bounded(1, 400) : random.bounded(1, 90);
    const int seed = 3 - there;
    // strace ends as its tracee did, killed, so this is not RunProcess's finished process.
    QProcess killed;
    killed.start(
        QStringLiteral("strace"),
        QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + at, "-e",
                    QStringLiteral("inject=%1:signal=KILL:when=%2").arg(at).arg(when), kSheets} +
            Roster(list, out, seed) + QStringList{"--force"});
    ASSERT_TRUE(killed.waitForFinished(120000));
    const bool completed = killed.exitStatus() == QProcess::NormalExit && killed.exitCode() == 0;
    const Files left = Visible(out);
    midMove += left != runs[1] && left != runs[2] ? 1 : 0;
    // The next run puts the folder right before it looks; without --force it then stops.
    const ProcessResult next = Sheets(Roster(list, out, seed));
    const Files files = Visible(out);
    SCOPED_TRACE(
        QStringLiteral("kill %1 at %2 number %3").arg(kill).arg(at).arg(when).toStdString());
    ASSERT_TRUE(files == runs[1] || files == runs[2]) << next.err.toStdString();
    there = files == runs[1] ? 1 : 2;
    ++outcomes[there != seed ? 0 : completed ? 2 : 1];
    EXPECT_EQ(Hidden(out), QStringList({".tessorin-files.txt", ".tessorin-sheets.lock"}));
  }
  // Kills landed while files were drawn, halfway through the move, and after it.
  EXPECT_GT(outcomes[0], 0);
  EXPECT_GT(midMove, 0);
  EXPECT_GT(outcomes[1] + outcomes[2], 0);
  std::printf("kills: %d left the earlier run, %d halfway through the move, %d the new run\n",
              outcomes[0], midMove, outcomes[1] + outcomes[2]);
}

// Each reason a folder cannot be written is said as what it is, in one line, with nothing
// written; the toolkit adds nothing even without a runtime folder.
TEST_F(SheetsFolder, EachFolderFaultIsSaidInOneLine) {
  ASSERT_TRUE(QFile::setPermissions(
      dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadOther | QFileDevice::ExeOther));
  const QString list = ClassList(dir_.path(), 2);
  struct Case {
    const char* name;
    int exitCode;
    const char* said;
  };
  const QString lock = QStringLiteral("/.tessorin-sheets.lock");
  for (const Case& fault :
       {Case{"file", 1, "is a file, not a folder"},
        Case{"lock folder", 2, ".tessorin-sheets.lock is a folder, not the lock file"},
        Case{"lock link", 2, ".tessorin-sheets.lock is a symbolic link, not the lock file"},
        Case{"lock fifo", 2, ".tessorin-sheets.lock is not a regular file, not the lock file"},
        Case{"read-only", 1, "it is on a read-only file system"},
        Case{"0555", 1, "permission denied"}}) {
    SCOPED_TRACE(fault.name);
    const QString kind = QString::fromLatin1(fault.name);
    QTemporaryDir work(dir_.filePath(QStringLiteral("case-XXXXXX")));
    QFile::setPermissions(work.path(), QFile::permissions(dir_.path()));
    QString out = work.filePath(QStringLiteral("out"));
    QStringList program{kSheets};
    std::unique_ptr<tessorin::testing::UsbStick> stick;
    if (kind == u"file") {
      ASSERT_TRUE(WriteFile(out, "a file"));
    } else if (kind.startsWith(u"lock")) {
      ASSERT_TRUE(QDir().mkpath(out));
      if (kind == u"lock folder") {
        QDir().mkpath(out + lock);
      } else if (kind == u"lock link") {
        QFile::link(work.filePath(QStringLiteral("elsewhere")), out + lock);
      } else {
        ASSERT_EQ(::mkfifo(QFile::encodeName(out + lock).constData(), 0600), 0);
      }
    } else if (kind == u"read-only") {
      stick = std::make_unique<tessorin::testing::UsbStick>(
          work.path().toStdString(), tessorin::testing::StickFormat::Fat, true);
      if (!stick->Mounted()) {
        continue;  // needs root and FUSE
      }
      out = QString::fromStdString(stick->Path()) + QStringLiteral("/out");
    } else {
      ASSERT_TRUE(QDir().mkpath(out));
      QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther);
      if (::geteuid() != 0) {
        continue;  // as its own user the test could not make a folder it may not write
      }
      program = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", kSheets};
    }
    const QStringList before =
        QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const ProcessResult run =
        RunProcess(QStringLiteral("env"),
                   QStringList{"-u", "XDG_RUNTIME_DIR"} + program + Roster(list, out, 1));
    EXPECT_EQ(run.exitCode, fault.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(fault.said)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("another")) << run.err.toStdString();
    if (QFileInfo(out).isDir()) {
      EXPECT_EQ(Visible(out), Files());
    }
  }
}

// Sticks refuse hard links. An exFAT stick takes a class and a second run; FAT through FUSE
// takes only ASCII names, so a class's files (全班题目.pdf) are refused, saying so, and nothing
// of the run stays.
TEST_F(SheetsFolder, UsbSticksTakeARunAndASecondOne) {
  const tessorin::testing::UsbStick exfat(dir_.filePath(QStringLiteral("exfat")).toStdString(),
                                          tessorin::testing::StickFormat::ExFat);
  QDir().mkpath(dir_.filePath(QStringLiteral("fat")));
  const tessorin::testing::UsbStick fat(dir_.filePath(QStringLiteral("fat")).toStdString(),
                                        tessorin::testing::StickFormat::Fat);
  if (!exfat.Mounted() || !fat.Mounted()) {
    GTEST_SKIP() << "no stick can be mounted here (it needs root, FUSE and a loop device)";
  }
  const QString list = ClassList(dir_.path(), 3);
  const QString out = QString::fromStdString(exfat.Path()) + QStringLiteral("/四(2)班");
  const ProcessResult first = Sheets(Roster(list, out, 1));
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  const Files written = Visible(out);
  EXPECT_EQ(written.size(), 7u);  // three pupils, two class files, the marking key, the record
  const ProcessResult again = Sheets(Roster(list, out, 2));
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_TRUE(again.err.contains("exists; --force overwrites it")) << again.err.toStdString();
  EXPECT_EQ(Visible(out), written);
  const ProcessResult forced = Sheets(Roster(list, out, 2) << "--force");
  ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  const Files replaced = Visible(out);
  ASSERT_EQ(replaced.size(), 7u);
  for (const auto& [name, bytes] : replaced) {
    EXPECT_NE(bytes, written.at(name)) << name.toStdString();
  }
  EXPECT_EQ(Hidden(out), QStringList({".tessorin-files.txt", ".tessorin-sheets.lock"}));

  ASSERT_TRUE(WriteFile(list, "Tom\nAnn\n"));
  const QString fatOut = QString::fromStdString(fat.Path()) + QStringLiteral("/class");
  const ProcessResult onFat = Sheets(Roster(list, fatOut, 1));
  EXPECT_EQ(onFat.exitCode, 1);
  EXPECT_TRUE(onFat.err.contains("全班题目.pdf: the file system there does not take this name"))
      << onFat.err.toStdString();
  EXPECT_EQ(onFat.err.count('\n'), 1) << onFat.err.toStdString();
  EXPECT_EQ(Visible(fatOut), Files());
  EXPECT_EQ(Hidden(fatOut), QStringList({".tessorin-sheets.lock"}));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("SOURCE_DATE_EPOCH", "1700000000");  // and so does every command it starts
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
