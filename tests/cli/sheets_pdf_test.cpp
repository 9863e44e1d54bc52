// tessorin-sheets --pdf and --roster, run as processes. With SOURCE_DATE_EPOCH set a PDF is
// the same bytes wherever it is made, so the command's files are compared with what paper/
// renders in this process for the same sets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <thread>
#include <tuple>
#include <utility>

#include "paper/paper_set.h"
#include "paper/set_pdf.h"
#include "support/fifo_reader.h"
#include "support/pdf_text.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::ReadFile;
using tessorin::testing::WriteFile;

using tessorin::paper::BuildPaperSets;
using tessorin::paper::Parts;
using tessorin::paper::RenderSetPdf;
using tessorin::testing::ProcessResult;
using tessorin::testing::ReadFifo;
using tessorin::testing::RunProcess;
using tessorin::testing::Sheets;

// The PDF of the `set`-th set of `seed` for one pupil, as this process renders it.
QByteArray ExpectedPdf(std::uint32_t seed, std::uint64_t set, const QString& classText,
                       const QString& nameText, Parts parts = Parts::Both) {
  // BuildPaperSets is given the seed, the first set number and a list of one class and name pair,
  // and front() takes the set built for that pupil. The same calls must produce the command's
  // bytes, so ExpectedPdf(9, 2, ...) stands for what `--seed 9 --set 2` writes for that pupil.
  return RenderSetPdf(BuildPaperSets(seed, set, {{classText, nameText}}).front(), parts);
}

// A roster's files besides its pupils': the class's problems and keys, one file each, the
// record of who had which set, and the marking key of their different sets (in name order).
const QStringList kClassFiles{QStringLiteral("全班答案.pdf"), QStringLiteral("全班题目.pdf"),
                              QStringLiteral("出题记录.json"), QStringLiteral("批改答案.pdf")};

// lstat rather than stat, so a symbolic link pointing at a device is not taken for one. A path
// that cannot be examined, such as one that no longer exists, gives false.
bool IsCharacterDevice(const QString& path) {
  // Zero-filled, so nothing uninitialised is read when lstat fails and the test goes on.
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

// A fontconfig setup that sees no fonts at all, as on a machine without fonts-noto-cjk.
QString NoFonts(const QTemporaryDir& dir) {
  // The fonts folder exists but is empty, so fontconfig finds no font at all; the cache folder
  // also lies inside the temporary directory.
  QDir(dir.path()).mkpath(QStringLiteral("fonts"));
  const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
  // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning void,
  // and this one returns a QString.
  EXPECT_TRUE(WriteFile(
      conf, QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
                           "<cachedir>%2</cachedir></fontconfig>\n")
                .arg(dir.filePath(QStringLiteral("fonts")), dir.filePath(QStringLiteral("cache")))
                .toUtf8()));
  // Returned in the NAME=value form of the environment lists Sheets takes, so a caller can pass it
  // as the only entry.
  return QStringLiteral("FONTCONFIG_FILE=") + conf;
}

// Each test gets its own temporary directory, removed with the fixture, so files from one test
// never meet another's.
class SheetsPdf : public ::testing::Test {
protected:
  QTemporaryDir dir_;
};

TEST_F(SheetsPdf, OnePupilIsTheSetPaperRendersWithItsFontEmbedded) {
  const QString pdf = dir_.filePath(QStringLiteral("set.pdf"));
  // A class and a name containing CJK characters, so the embedded font is needed for the header
  // text.
  const ProcessResult run =
      Sheets({"--pdf", pdf, "--seed", "42", "--class", "四(2)班", "--name", "学生甲"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
  // Byte-for-byte equality holds only because SOURCE_DATE_EPOCH, set in main, pins the date that
  // both renderings write.
  EXPECT_EQ(ReadFile(pdf), ExpectedPdf(42, 1, QStringLiteral("四(2)班"), QStringLiteral("学生甲")));
  // 34 pages is the both-parts count: 20 of problems and 14 of keys, as PartChoosesWhatAPdfHolds
  // checks part by part.
  EXPECT_EQ(tessorin::testing::PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("34"));

  const ProcessResult fonts = RunProcess(QStringLiteral("pdffonts"), {pdf});
  // pdffonts prints two heading lines before its first font row, hence index 2; value() returns an
  // empty array when there are fewer lines, so the checks below fail instead of reading out of
  // range.
  const QByteArray fontLine = fonts.out.split('\n').value(2);
  EXPECT_TRUE(fontLine.contains("NotoSansMonoCJKsc-Regular")) << fonts.out.toStdString();
  // simplified() folds the column padding into single spaces, so a yes among the flag columns
  // appears as the word " yes ".
  EXPECT_TRUE(fontLine.simplified().contains(" yes ")) << "font not embedded";
}

TEST_F(SheetsPdf, DashWritesToStandardOutputAndSetMakesAPrintedSetAgain) {
  // "-" sends the PDF to standard output. With no --class the expected set is built with an empty
  // class, and --set 2 makes the second set of seed 9 again.
  const ProcessResult piped = Sheets({"--pdf", "-", "--seed", "9", "--set", "2", "--name", "乙"});
  ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
  // Compared against the captured standard output, so nothing besides the PDF may be printed
  // there.
  EXPECT_EQ(piped.out, ExpectedPdf(9, 2, QString(), QStringLiteral("乙")));
}

TEST_F(SheetsPdf, APipeIsWrittenInPlace) {
  const QString fifo = dir_.filePath(QStringLiteral("pipe"));
  // A named pipe in the test's own directory, readable and writable only by this user.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::optional<QByteArray> received;
  // The reader must be running before Sheets starts: opening a FIFO for writing blocks until
  // something opens it for reading. ReadFifo gives up after 60 seconds, which leaves received
  // empty.
  std::thread reader([&] { received = ReadFifo(fifo, std::chrono::seconds(60)); });
  // With no --name given, the header shows the placeholder 姓名, which is what the expected PDF
  // below is built with.
  const ProcessResult run = Sheets({"--pdf", fifo, "--seed", "3"});
  // Joined before any check, so the thread never outlives the lambda's captured locals.
  reader.join();
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  ASSERT_TRUE(received.has_value()) << "nothing was written to the pipe";
  EXPECT_EQ(*received, ExpectedPdf(3, 1, QString(), QStringLiteral("姓名")));
  // A write through a temporary file and a rename would leave a regular file at the pipe's path;
  // it must still be the FIFO.
  EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the pipe was replaced by a file";
}

// A file in a folder the user may not write to: replacing it safely needs a new file beside
// it, so the write is refused and the file left as it was, never overwritten in place. Root
// may write anywhere, so as root the command runs as the user nobody.
TEST_F(SheetsPdf, AFileInAReadOnlyFolderIsRefusedAndLeftAsItWas) {
  const QString folder = dir_.filePath(QStringLiteral("locked"));
  const QString target = folder + QStringLiteral("/old.pdf");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(WriteFile(target, "old"));
  QStringList command{QStringLiteral(TESSORIN_SHEETS_PATH), "--pdf", target, "--seed", "1"};
  // The file itself stays writable by anyone, so the refusal can only come from the folder's
  // permissions.
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
  // No one but root may create, rename or remove entries in the folder.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  // Opened up so that the user nobody, used below when running as root, can reach the locked
  // folder at all.
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
  // Root ignores permission bits, so the command is started as uid and gid 65534 with no
  // supplementary groups.
  if (::geteuid() == 0) {
    // A trial run of `true` under setpriv shows whether this machine lets the test drop to that
    // user at all.
    if (RunProcess(QStringLiteral("setpriv"),
                   {"--reuid=65534", "--regid=65534", "--clear-groups", "true"})
            .exitCode != 0) {
      GTEST_SKIP() << "setpriv cannot run a command as nobody here";
    }
    // `--` ends setpriv's own options, so the command's path and its arguments are passed on
    // untouched.
    command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
    command.prepend(QStringLiteral("setpriv"));
  }
  // The first element is the program to run, either the command itself or setpriv; the rest are
  // its arguments.
  const ProcessResult run = RunProcess(command.front(), command.mid(1));
  // Status 1, the failure the command reports for a write it cannot make, as distinct from the
  // usage errors that give 2.
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("cannot write")) << run.err.toStdString();
  EXPECT_EQ(ReadFile(target), "old");
  // Hidden is included, so a leftover dot-prefixed temporary file would show up here as well.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
  ::chmod(QFile::encodeName(folder).constData(), 0755);  // so the folder can be cleared away
}

// Private device nodes, made here: the machine's own /dev is never a target of a test.
TEST_F(SheetsPdf, ADeviceIsWrittenInPlaceAndAFullOneFailsWithOneLine) {
  // mknod of a character device needs root, and no other route is taken.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "making device nodes needs root";
  }
  // Each device is created under the fixture's directory, never in /dev.
  const QString sink = dir_.filePath(QStringLiteral("null"));
  const QString full = dir_.filePath(QStringLiteral("full"));
  // These two device numbers are the ones the kernel serves for null and full, matching the names:
  // the first discards every write and the second fails every write for lack of space.
  ASSERT_EQ(::mknod(QFile::encodeName(sink).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0600, makedev(1, 7)), 0);

  // A device opened in place accepts the write; a write through a temporary file and a rename
  // cannot work on one.
  EXPECT_EQ(Sheets({"--pdf", sink, "--seed", "1"}).exitCode, 0);
  const ProcessResult failed = Sheets({"--pdf", full, "--seed", "1"});
  EXPECT_EQ(failed.exitCode, 1);
  // The message carries the system's own error text for ENOSPC.
  EXPECT_TRUE(failed.err.contains("No space left on device")) << failed.err.toStdString();
  // The failure is one line, not one line per failed write.
  EXPECT_EQ(failed.err.count('\n'), 1) << failed.err.toStdString();
  // Both paths must still be devices after the runs, not regular files moved over them.
  EXPECT_TRUE(IsCharacterDevice(sink));
  EXPECT_TRUE(IsCharacterDevice(full));
  // QDir::System is what lists device nodes; exactly the two made above may be present.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2)
      << "a temporary file was left beside the devices";
}

TEST_F(SheetsPdf, ALinkIsFollowedNotReplaced) {
  const QString file = dir_.filePath(QStringLiteral("real.pdf"));
  const QString link = dir_.filePath(QStringLiteral("link.pdf"));
  ASSERT_TRUE(WriteFile(file, "old"));
  // QFile::link makes a symbolic link from link.pdf to real.pdf.
  ASSERT_TRUE(QFile::link(file, link));
  // Writing to the link must change the file it points to.
  ASSERT_EQ(Sheets({"--pdf", link, "--seed", "4"}).exitCode, 0);
  // The link itself is left in place and not swapped for a regular file.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  // The old content "old" has been replaced with the set for seed 4.
  EXPECT_EQ(ReadFile(file), ExpectedPdf(4, 1, QString(), QStringLiteral("姓名")));
}

TEST_F(SheetsPdf, WithoutTheFontNothingIsWritten) {
  const QString pdf = dir_.filePath(QStringLiteral("kept.pdf"));
  // An existing file whose content must survive a failed run.
  ASSERT_TRUE(WriteFile(pdf, "kept"));
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  // Both output modes, a single PDF and a roster, must check for the font before writing anything.
  for (const QStringList& arguments :
       {QStringList{"--pdf", pdf, "--seed", "1"}, QStringList{"--roster", roster, "--out", out}}) {
    // The environment given has only FONTCONFIG_FILE, pointing at the empty font setup.
    const ProcessResult run = Sheets(arguments, {NoFonts(dir_)});
    // Status 1, not 2: a missing font is a fault of the machine, not of the command line.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    // The message names both the font family and the package that supplies it, on a single line.
    EXPECT_TRUE(run.err.contains("Noto Sans Mono CJK SC")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("fonts-noto-cjk")) << run.err.toStdString();
  }
  // The earlier file is kept byte for byte.
  EXPECT_EQ(ReadFile(pdf), "kept");
  // The roster's output folder was never even created.
  EXPECT_FALSE(QFileInfo::exists(out));
}

// A character the font lacks is the name's fault, said where the name was given, not a font
// to install.
TEST_F(SheetsPdf, ACharacterTheFontLacksStopsBeforeWriting) {
  const QString pdf = dir_.filePath(QStringLiteral("set.pdf"));
  // U+1F600 lies outside the CJK font, so the name cannot be printed.
  const ProcessResult run = Sheets({"--pdf", pdf, "--seed", "1", "--name", "学生\U0001F600"});
  // Status 2, the usage-error status, since the input is at fault.
  EXPECT_EQ(run.exitCode, 2);
  // The message names the code point and the option that carried it.
  EXPECT_TRUE(run.err.contains("U+1F600") && run.err.contains("--name")) << run.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));

  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "姓名\n张三\n李\u200B四\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult listed = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  EXPECT_EQ(listed.exitCode, 2);
  EXPECT_EQ(listed.err.count('\n'), 1) << listed.err.toStdString();
  // The place is given as file name, comma, line number, the same form used for other class-list
  // errors.
  for (const char* said : {"class.txt, line 3", "U+200B"}) {
    EXPECT_TRUE(listed.err.contains(said)) << listed.err.toStdString();
  }
  // The font is not blamed, since the font is installed and only this character is missing.
  EXPECT_FALSE(listed.err.contains("fonts-noto-cjk")) << listed.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(SheetsPdf, RosterWritesOneFilePerPupilInOrderContinuingTheSequence) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  // A comment line, a bare name, a blank line, a class and name separated by a tab and ending in
  // CR LF, and a name padded with spaces. The comment and blank lines take no set number, and the
  // padding does not reach the file name.
  ASSERT_TRUE(WriteFile(roster, "# 四年级二班\n学生甲\n\n四(3)班\t学生乙\r\n  学生丙  \n"));
  // Two levels that do not yet exist, so the command must create the whole path.
  const QString out = dir_.filePath(QStringLiteral("pdfs/new"));
  const ProcessResult run =
      Sheets({"--roster", roster, "--out", out, "--seed", "9", "--class", "四(2)班"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Under RunProcess standard error is not a terminal, and nothing at all may be written to it.
  EXPECT_TRUE(run.err.isEmpty()) << "no progress line when standard error is not a terminal";
  // The numbered files sort before the CJK class files in QDir's default name order; kClassFiles
  // is already written in code-point order, so the concatenation matches.
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-学生甲.pdf", "02-学生乙.pdf", "03-学生丙.pdf"}) + kClassFiles);
  // Each pupil's file holds the problems only: the keys stay with the teacher.
  EXPECT_EQ(
      ReadFile(out + QStringLiteral("/02-学生乙.pdf")),
      ExpectedPdf(9, 2, QStringLiteral("四(3)班"), QStringLiteral("学生乙"), Parts::Problems));
  // The third pupil gets set 3 and, with no class on the row, the class from --class.
  EXPECT_EQ(
      ReadFile(out + QStringLiteral("/03-学生丙.pdf")),
      ExpectedPdf(9, 3, QStringLiteral("四(2)班"), QStringLiteral("学生丙"), Parts::Problems));
}

// A lost set made again: the pupil listed alone from their set keeps their number in the file.
TEST_F(SheetsPdf, AReprintFromASetKeepsThePupilsNumber) {
  const QString roster = dir_.filePath(QStringLiteral("again.txt"));
  ASSERT_TRUE(WriteFile(roster, "学生乙\n"));
  const QString out = dir_.filePath(QStringLiteral("again"));
  const ProcessResult run = Sheets(
      {"--roster", roster, "--out", out, "--seed", "9", "--set", "12", "--class", "四(3)班"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The file number follows the set number, 12, rather than the pupil's place in the list, which
  // is 1.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"12-学生乙.pdf"}) + kClassFiles);
  EXPECT_EQ(
      ReadFile(out + QStringLiteral("/12-学生乙.pdf")),
      ExpectedPdf(9, 12, QStringLiteral("四(3)班"), QStringLiteral("学生乙"), Parts::Problems));
}

// The print room's files: every pupil in roster order, each starting on an odd page, and the
// keys apart. --part both puts each pupil's key back in their own file.
TEST_F(SheetsPdf, RosterWritesTheClassInOneFileForProblemsAndOneForKeys) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n乙\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  // With --part both, each pupil's own file carries the keys as well.
  ASSERT_EQ(Sheets({"--roster", roster, "--out", out, "--seed", "5", "--part", "both"}).exitCode,
            0);
  // The same seed, first set and pupils as the command, so sets[0] and sets[1] match 甲 and 乙.
  const std::vector<tessorin::paper::PaperSet> sets =
      BuildPaperSets(5, 1,
                     {{QString(), QStringLiteral("甲")},
                      {QString(), QStringLiteral("乙")}});
  EXPECT_EQ(ReadFile(out + QStringLiteral("/02-乙.pdf")), RenderSetPdf(sets[1], Parts::Both));
  // The class file's title is passed to RenderClassPdf, and the command must have used the same
  // one.
  EXPECT_EQ(ReadFile(out + QStringLiteral("/全班题目.pdf")),
            tessorin::paper::RenderClassPdf(sets, Parts::Problems, QStringLiteral("全班题目")));
  EXPECT_EQ(ReadFile(out + QStringLiteral("/全班答案.pdf")),
            tessorin::paper::RenderClassPdf(sets, Parts::Answers, QStringLiteral("全班答案")));
  // Compared with this process's rendering above, so the titles are read back on their own.
  for (const QString& name : {QStringLiteral("全班题目"), QStringLiteral("全班答案")}) {
    // Read back from the file itself, to show the title really is the file's name and not only
    // what the comparison above agreed on.
    EXPECT_EQ(tessorin::testing::PdfInfo(out + u'/' + name + QStringLiteral(".pdf"),
                                         QStringLiteral("Title")),
              name);
  }
  // One list of text lines per page of the PDF, in page order.
  const std::vector<QStringList> problems =
      tessorin::testing::PdfPageLines(out + QStringLiteral("/全班题目.pdf"));
  // Two pupils at 20 problem pages each. Since 20 is even, 乙 starts right at index 20 with no
  // blank page added.
  ASSERT_EQ(problems.size(), 40U);  // 20 printed pages a pupil, an even number: no blank page
  EXPECT_TRUE(problems[20].value(0).startsWith(QStringLiteral("乙·题目")))
      << problems[20].value(0).toStdString();
  const std::vector<QStringList> keys =
      tessorin::testing::PdfPageLines(out + QStringLiteral("/全班答案.pdf"));
  // 14 key pages a pupil, also even: 2 × 14 = 28, and 乙's keys begin at index 14.
  ASSERT_EQ(keys.size(), 28U);
  EXPECT_TRUE(keys[14].value(0).startsWith(QStringLiteral("乙·答案")))
      << keys[14].value(0).toStdString();
}

// A year group rather than a class: the class files come a hundred pupils each, in order.
TEST_F(SheetsPdf, ALongListSplitsTheClassFilesAHundredPupilsEach) {
  const QString roster = dir_.filePath(QStringLiteral("year.txt"));
  QByteArray names;
  for (int i = 1; i <= 101; ++i) {
    // Names 学生1 to 学生101, one per line, one more than a class file holds.
    names += QStringLiteral("学生%1\n").arg(i).toUtf8();
  }
  ASSERT_TRUE(WriteFile(roster, names));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run =
      Sheets({"--roster", roster, "--out", out, "--seed", "4", "--sheets", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Beyond a hundred pupils each class file takes a -1, -2 suffix; the marking key and the record
  // are not listed, because of the 全班* filter.
  EXPECT_EQ(QDir(out).entryList({QStringLiteral("全班*")}, QDir::Files, QDir::Name),
            QStringList({"全班答案-1.pdf", "全班答案-2.pdf", "全班题目-1.pdf", "全班题目-2.pdf"}));
  const auto pages = [&](const char* name) {
    return tessorin::testing::PdfPageLines(out + u'/' + QString::fromUtf8(name));
  };
  const std::vector<QStringList> first = pages("全班题目-1.pdf");
  // 100 pupils at one page each, plus a blank after each of the first 99: 100 + 99 = 199.
  ASSERT_EQ(first.size(), 199U);  // a page each, a blank back after all but the last
  // The first file ends with pupil 100, so the split happens exactly at a hundred.
  EXPECT_TRUE(first.back().value(0).startsWith(QStringLiteral("学生100·题目")));
  const std::vector<QStringList> second = pages("全班答案-2.pdf");
  // The second file of keys holds pupil 101 alone: one page, with no blank after it.
  ASSERT_EQ(second.size(), 1U);
  EXPECT_TRUE(
      second.front().value(0).startsWith(QStringLiteral("学生101·答案Page1·题目编号4第101套")))
      << second.front().value(0).toStdString();
}

// A class of exactly a hundred still fits one file of problems and one of keys.
TEST_F(SheetsPdf, AHundredPupilsStayInOneClassFileEach) {
  const QString roster = dir_.filePath(QStringLiteral("year.txt"));
  QByteArray names;
  for (int i = 1; i <= 100; ++i) {
    names += QStringLiteral("学生%1\n").arg(i).toUtf8();
  }
  ASSERT_TRUE(WriteFile(roster, names));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run =
      Sheets({"--roster", roster, "--out", out, "--seed", "4", "--sheets", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // At exactly a hundred pupils the class files have no suffix: the first two names of
  // kClassFiles.
  EXPECT_EQ(QDir(out).entryList({QStringLiteral("全班*")}, QDir::Files, QDir::Name),
            kClassFiles.mid(0, 2));
  const std::vector<QStringList> keys =
      tessorin::testing::PdfPageLines(out + QStringLiteral("/全班答案.pdf"));
  // Again 100 pages and 99 blanks between them, now in the keys.
  ASSERT_EQ(keys.size(), 199U);
  EXPECT_TRUE(keys.back().value(0).startsWith(QStringLiteral("学生100·答案")))
      << keys.back().value(0).toStdString();
}

TEST_F(SheetsPdf, SheetsPutARangeOfWorksheetPagesOnPaper) {
  const QString pdf = dir_.filePath(QStringLiteral("range.pdf"));
  ASSERT_EQ(Sheets({"--pdf", pdf, "--seed", "8", "--sheets", "7-9"}).exitCode, 0);
  // PaperLayout's first field is the range of worksheet pages to print, both ends included.
  EXPECT_EQ(
      ReadFile(pdf),
      RenderSetPdf(BuildPaperSets(8, 1, {{QString(), QStringLiteral("姓名")}}).front(),
                   Parts::Both, tessorin::paper::PaperLayout{{7, 9}}));
  // One worksheet page, the first and the last among them.
  for (const auto& [range, sheet] : {std::pair{"12", 12}, std::pair{"1", 1}, std::pair{"1-1", 1},
                                     std::pair{"40", 40}, std::pair{"40-40", 40}}) {
    const QString single = dir_.filePath(QStringLiteral("sheets-%1.pdf").arg(range));
    const ProcessResult run =
        Sheets({"--pdf", single, "--seed", "8", "--sheets", range, "--part", "problems"});
    ASSERT_EQ(run.exitCode, 0) << range << ": " << run.err.toStdString();
    const std::vector<QStringList> pages = tessorin::testing::PdfPageLines(single);
    ASSERT_EQ(pages.size(), 1U) << range;
    // The page's first text line carries 题目Page followed by the worksheet page number, then ·.
    EXPECT_TRUE(pages[0].value(0).contains(QStringLiteral("题目Page%1·").arg(sheet)))
        << range << ": " << pages[0].value(0).toStdString();
  }
}

TEST_F(SheetsPdf, RoomyGivesEachWorksheetPageItsOwnPrintedPage) {
  const QString pdf = dir_.filePath(QStringLiteral("roomy.pdf"));
  // --roomy puts each worksheet page of problems on a printed page of its own.
  const ProcessResult run = Sheets({"--pdf", pdf, "--seed", "8", "--roomy", "--sheets", "3-5"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(
      ReadFile(pdf),
      RenderSetPdf(BuildPaperSets(8, 1, {{QString(), QStringLiteral("姓名")}}).front(),
                   Parts::Both, tessorin::paper::PaperLayout{{3, 5}, true}));
  const std::vector<QStringList> pages = tessorin::testing::PdfPageLines(pdf);
  // Pages 3, 4 and 5 take one printed page each, and their key fits on a fourth.
  ASSERT_EQ(pages.size(), 4U);  // three worksheet pages of problems, their key on one page
  // The second printed page holds worksheet page 4, the middle of the range.
  EXPECT_TRUE(pages[1].value(0).contains(QStringLiteral("题目Page4·")))
      << pages[1].value(0).toStdString();
  // The key's header names the range with an en dash.
  EXPECT_TRUE(pages[3].value(0).contains(QStringLiteral("答案Page3–5·")))
      << pages[3].value(0).toStdString();
}

TEST_F(SheetsPdf, PartChoosesWhatAPdfHolds) {
  for (const auto& [name, parts, pages] :
       {std::tuple{"problems", Parts::Problems, 20}, std::tuple{"answers", Parts::Answers, 14},
        std::tuple{"both", Parts::Both, 34}}) {
    const QString pdf = dir_.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
    const ProcessResult run = Sheets({"--pdf", pdf, "--seed", "3", "--part", name});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(pdf),
              ExpectedPdf(3, 1, QString(), QStringLiteral("姓名"), parts));
    // Checked apart from the bytes, so a count that went wrong is reported on its own.
    EXPECT_EQ(tessorin::testing::PdfPageLines(pdf).size(), static_cast<std::size_t>(pages)) << name;
  }
}

// A pupil's file of keys alone says so in its name and its title, so it never passes for the
// pupil's sheets.
TEST_F(SheetsPdf, KeysAloneSayItInTheirNameAndTitle) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n乙\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run =
      Sheets({"--roster", roster, "--out", out, "--seed", "4", "--part", "answers"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-甲-答案.pdf", "02-乙-答案.pdf"}) + kClassFiles);
  const QString keys = out + QStringLiteral("/02-乙-答案.pdf");
  EXPECT_EQ(tessorin::testing::PdfInfo(keys, QStringLiteral("Title")),
            QStringLiteral("乙 答案"));
  EXPECT_EQ(ReadFile(keys),
            ExpectedPdf(4, 2, QString(), QStringLiteral("乙"), Parts::Answers));
  const ProcessResult problems =
      Sheets({"--roster", roster, "--out", dir_.filePath("p"), "--seed", "4"});
  ASSERT_EQ(problems.exitCode, 0) << problems.err.toStdString();
  // With the default part the title is the name alone.
  EXPECT_EQ(tessorin::testing::PdfInfo(dir_.filePath(QStringLiteral("p/02-乙.pdf")),
                                       QStringLiteral("Title")),
            QStringLiteral("乙"));
}

// With an odd number of printed pages a pupil, the class file adds a blank page after each.
TEST(ClassPdf, EveryPupilStartsOnAnOddPage) {
  // Built directly, with no command run, so this test needs no fixture.
  const std::vector<tessorin::paper::PaperSet> sets =
      BuildPaperSets(6, 1,
                     {{QStringLiteral("一"), QStringLiteral("甲")},
                      {QStringLiteral("一"), QStringLiteral("乙")},
                      {QStringLiteral("一"), QStringLiteral("丙")}});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("keys.pdf"));
  // Written out to a file because PdfPageLines reads a path.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(tessorin::paper::RenderClassPdf(sets, Parts::Both, QStringLiteral("全班")));
  file.close();
  const std::vector<QStringList> pages = tessorin::testing::PdfPageLines(path);
  // With both parts a pupil has 34 pages, which is even, so no blank page is added: 3 × 34 = 102.
  ASSERT_EQ(pages.size(), 3U * 34U);  // 34 pages a pupil: even, so none blank
  // 0, 34 and 68 are the first page indexes of the three pupils.
  for (const std::size_t first : {0U, 34U, 68U}) {
    // Every pupil's first page says page 1 of 34, so no pupil's pages run into the next pupil's.
    EXPECT_TRUE(pages[first].value(0).contains(QStringLiteral("第1页/共34页")))
        << pages[first].value(0).toStdString();
  }
}

TEST_F(SheetsPdf, SaysWhichTitleRowsItSkipped) {
  const QString roster = dir_.filePath(QStringLiteral("名单.csv"));
  ASSERT_TRUE(WriteFile(roster, "四年级(2)班学生名单,,\n学号,姓　名,性别\n20230101,张三,男\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The skipped title is reported by file name and line number.
  EXPECT_TRUE(run.err.contains("名单.csv: skipped the title on line 1")) << run.err.toStdString();
  // Only 张三 is a pupil: the title and header rows give no files.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"01-张三.pdf"}) + kClassFiles);
}

TEST_F(SheetsPdf, HostileNamesStayInsideTheFolder) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  // The literal is split after \x01 because a hex escape would otherwise swallow the d that
  // follows as part of the number.
  ASSERT_TRUE(WriteFile(roster,
                        "../x\na/b\nc\x01"
                        "d\n.hidden\nC:\\\\e\n" +
                            QString(40, QChar(u'长')).toUtf8() +
                            "\n"));  // the longest name paper holds
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-_x.pdf", "02-a_b.pdf", "03-c_d.pdf", "04-hidden.pdf", "05-C___e.pdf",
                         "06-" + QString(40, QChar(u'长')) + ".pdf"}) +
                kClassFiles);
  // Nothing was written beside the roster in the parent directory; out itself is a folder, which
  // QDir::Files does not list.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"class.txt"}));
}

TEST_F(SheetsPdf, ShowsProgressOnATerminalAndNeedsNoReachableDisplay) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n乙\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  // script(1) gives the command a terminal; DISPLAY names a server that is not there.
  const ProcessResult run = RunProcess(
      QStringLiteral("script"), {"-qec",
                                 QStringLiteral("DISPLAY=:99 %1 --roster %2 --out %3 --seed 1")
                                     .arg(QStringLiteral(TESSORIN_SHEETS_PATH), roster, out),
                                 dir_.filePath(QStringLiteral("typescript"))});
  // Under script the terminal output comes back on standard output, so out holds the progress.
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  // Pupils are drawn on every core, so either may finish first.
  const QString progress = QString::fromUtf8(run.out);
  // Each progress line shows the count done, a slash, the total, and the name of the pupil just
  // finished.
  EXPECT_TRUE(progress.contains(QRegularExpression(QStringLiteral("1/2 [甲乙]"))))
      << run.out.toStdString();
  EXPECT_TRUE(progress.contains(QRegularExpression(QStringLiteral("2/2 [甲乙]"))))
      << run.out.toStdString();
  // The progress line goes to the terminal only: the folder holds the same files as in any other
  // run.
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-甲.pdf", "02-乙.pdf"}) + kClassFiles);
}

// One bad class list: a test name, the file's bytes, and the text the refusal must contain.
struct BadRoster {
  const char* name;
  QByteArray content;
  const char* mentions;
  // PrintTo makes gtest show the row's name in messages instead of dumping its bytes.
  friend void PrintTo(const BadRoster& row, std::ostream* os) { *os << row.name; }
};

// Parameterised over BadRoster rows, with no temporary directory of its own; each test makes one.
class SheetsPdfBadRoster : public ::testing::TestWithParam<BadRoster> {};

TEST_P(SheetsPdfBadRoster, IsRefusedBeforeAnythingIsWritten) {
  QTemporaryDir dir;
  const QString roster = dir.filePath(QStringLiteral("class.txt"));
  // The content is written as raw bytes, so invalid UTF-8 reaches the command unchanged.
  ASSERT_TRUE(WriteFile(roster, GetParam().content));
  const QString out = dir.filePath(QStringLiteral("out"));
  const ProcessResult run = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  // Status 2: every bad list is a usage error.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(GetParam().mentions)) << run.err.toStdString();
  // Exactly one line, even for a list with several faults.
  EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  // The list is read in full and checked before the output folder is made.
  EXPECT_FALSE(QFileInfo::exists(out)) << "something was written";
}

// The last argument names each instance after its row, so the names must be valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rosters, SheetsPdfBadRoster,
    ::testing::Values(BadRoster{"ThreeColumnsWithoutHeader", "甲\n四班\t乙\t丙\n",
                                "cannot tell which column holds the names"},
                      BadRoster{"InvalidUtf8", "甲\n乙\n\xff\xfe\n",
                                "line 3: not valid UTF-8 text, nor GB18030"},
                      BadRoster{"EmptyName", "甲\n四(2)班\t  \n", "line 2: the name is empty"},
                      BadRoster{"NoPupils", "# only a comment\n\n", "no pupils"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SheetsPdf, MissingRosterIsAUsageError) {
  // The roster path does not exist.
  const ProcessResult run = Sheets({"--roster", dir_.filePath(QStringLiteral("none.txt")), "--out",
                                    dir_.filePath(QStringLiteral("out"))});
  // An unreadable list is a usage error with status 2.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("cannot read the class list")) << run.err.toStdString();
}

TEST_F(SheetsPdf, ExistingFilesAreOverwrittenOnlyWithForce) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n乙\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  // A first run that fills the folder.
  ASSERT_EQ(Sheets({"--roster", roster, "--out", out, "--seed", "1"}).exitCode, 0);
  const QString second = out + QStringLiteral("/02-乙.pdf");
  const QByteArray before = ReadFile(second);

  // A different seed into the same folder is refused rather than mixed in with the old files.
  const ProcessResult refused = Sheets({"--roster", roster, "--out", out, "--seed", "2"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
  // The earlier file is unchanged after the refusal.
  EXPECT_EQ(ReadFile(second), before);

  // With --force the same folder is written again.
  const ProcessResult forced = Sheets({"--roster", roster, "--out", out, "--seed", "2", "--force"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  // Now the file holds the seed 2 set, not the first run's.
  EXPECT_EQ(ReadFile(second),
            ExpectedPdf(2, 2, QString(), QStringLiteral("乙"), Parts::Problems));
  // Hidden names count too: only these two dot-files may remain beside the PDFs, and no temporary
  // file.
  EXPECT_EQ(
      QDir(out).entryList(QDir::Files | QDir::Hidden),
      QStringList({".tessorin-files.txt", ".tessorin-sheets.lock", "01-甲.pdf", "02-乙.pdf"}) +
          kClassFiles)
      << "a temporary file was left behind";
}

// A link planted in the folder, even one that leads nowhere yet, would send a PDF outside it.
TEST_F(SheetsPdf, APlantedLinkIsNeitherFollowedNorReplaced) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const QString outside = dir_.filePath(QStringLiteral("outside.pdf"));
  ASSERT_TRUE(QDir().mkpath(out));
  // A dangling link at the first pupil's file name, pointing at outside.pdf, which does not exist
  // yet.
  ASSERT_TRUE(QFile::link(outside, out + QStringLiteral("/01-甲.pdf")));
  // --force must not follow or replace the link either.
  for (const bool force : {false, true}) {
    QStringList arguments{"--roster", roster, "--out", out, "--seed", "1"};
    if (force) {
      arguments << "--force";
    }
    const ProcessResult run = Sheets(arguments);
    // Status 2 in both runs.
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("01-甲.pdf is a symbolic link")) << run.err.toStdString();
    // The link was never followed, so nothing appeared at its target.
    EXPECT_FALSE(QFileInfo::exists(outside));
    // The link is left where it was.
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/01-甲.pdf")).isSymLink());
  }
}

// A second roster into a folder another is writing into is told so and writes nothing.
TEST_F(SheetsPdf, TwoRostersIntoOneFolderCannotMix) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(out));
  // O_CLOEXEC keeps the started command from inheriting this descriptor, and with it a share of
  // the lock.
  const int held = ::open(QFile::encodeName(out + QStringLiteral("/.tessorin-sheets.lock")),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  // LOCK_EX can block, but nothing else holds this new file, so it is taken at once.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as the first roster's process holds it
  const ProcessResult second = Sheets({"--roster", roster, "--out", out, "--seed", "2"});
  // Status 1: a busy folder is not a usage error.
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(second.err.contains("another tessorin program is writing into"))
      << second.err.toStdString();
  // QDir::Files without Hidden leaves out the dot-named lock file itself, so the list must be
  // empty.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList());
  ::close(held);
  // Once the descriptor is closed the lock is released and the same run succeeds.
  EXPECT_EQ(Sheets({"--roster", roster, "--out", out, "--seed", "2"}).exitCode, 0);
}

// Two rosters for one folder, the second started while the first holds it (stopped there, once
// it has named itself in the lock file): the second is refused in one line naming the first, and
// the folder ends with the first run's files alone.
TEST_F(SheetsPdf, TwoRostersRacingForOneFolderWriteOneRun) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n乙\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  QProcess first;
  // Started directly with QProcess, so the test can watch it and stop it while it runs.
  first.start(QStringLiteral(TESSORIN_SHEETS_PATH),
              {"--roster", roster, "--out", out, "--seed", "1"});
  ASSERT_TRUE(first.waitForStarted());
  const qint64 firstId = first.processId();
  // The content the first process writes into the lock file: the program's name, its process id,
  // and a newline.
  const QByteArray holder = "tessorin-sheets " + QByteArray::number(firstId) + '\n';
  const QString lock = out + QStringLiteral("/.tessorin-sheets.lock");
  // Polled every 10 ms until the lock file names the first process, or until that process is no
  // longer running.
  while (ReadFile(lock) != holder && first.state() == QProcess::Running) {
    first.waitForFinished(10);
  }
  // If it ended first, its error output is shown instead.
  ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
  // SIGSTOP freezes the first run while it still holds the lock.
  ASSERT_EQ(::kill(static_cast<pid_t>(firstId), SIGSTOP), 0);
  // Read again after the stop, to show it was stopped while still holding the folder.
  ASSERT_EQ(ReadFile(lock), holder) << "the first roster ended before it was stopped";
  // The second run starts and ends while the first is frozen.
  const ProcessResult second = Sheets({"--roster", roster, "--out", out, "--seed", "2"});
  // Resumed right after the second run returns, whatever that run's result.
  ASSERT_EQ(::kill(static_cast<pid_t>(firstId), SIGCONT), 0);
  // Up to two minutes for the first run to finish its roster.
  ASSERT_TRUE(first.waitForFinished(120000));
  EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
  EXPECT_EQ(second.exitCode, 1);
  // The refusal names the holder's process id, as taken from the lock file.
  EXPECT_TRUE(second.err.contains(
      QStringLiteral("tessorin-sheets (process %1) is writing into").arg(firstId).toUtf8()))
      << second.err.toStdString();
  EXPECT_EQ(second.err.count('\n'), 1) << second.err.toStdString();
  // Only the first run's files are in the folder.
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-甲.pdf", "02-乙.pdf"}) + kClassFiles);
  // Seed 1 is the first run's; the second run, with seed 2, wrote nothing.
  EXPECT_EQ(ReadFile(out + QStringLiteral("/02-乙.pdf")),
            ExpectedPdf(1, 2, QString(), QStringLiteral("乙"), Parts::Problems));
}

// Escape sequences in a class list reach neither the terminal nor a file name.
TEST_F(SheetsPdf, NamesReachTheProgressLineCleaned) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  // ESC ] 0 ; … BEL is the terminal sequence that sets the window title; here it sits between 甲
  // and 乙.
  ASSERT_TRUE(WriteFile(roster, "甲\x1b]0;owned\x07乙\n"));
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run = RunProcess(QStringLiteral("script"),
                                       {"-qec",
                                        QStringLiteral("%1 --roster %2 --out %3 --seed 1")
                                            .arg(QStringLiteral(TESSORIN_SHEETS_PATH), roster, out),
                                        dir_.filePath(QStringLiteral("typescript"))});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  // No escape character followed by ]0 reaches the terminal.
  EXPECT_FALSE(run.out.contains("\x1b]0")) << run.out.toStdString();
  // ESC and BEL appear as spaces on the progress line, while the printable text around them stays.
  EXPECT_TRUE(run.out.contains("1/1 甲 ]0;owned 乙")) << run.out.toStdString();
  // In the file name the same two characters become underscores.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"01-甲_]0;owned_乙.pdf"}) + kClassFiles);
}

// A disk that fills up mid-run: said as the system says it, and nothing of the run left (a
// roster) or no part of a PDF (one pupil's, on a disk a file has nearly filled).
TEST_F(SheetsPdf, AFullDiskIsSaidAndLeavesNoPartialFile) {
  const QString out = dir_.filePath(QStringLiteral("small"));
  ASSERT_TRUE(QDir().mkpath(out));
  // Mounting a tmpfs needs root; either lack skips the test.
  if (::geteuid() != 0 ||
      RunProcess(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=160k", "tmpfs", out})
              .exitCode != 0) {
    GTEST_SKIP() << "a small disk of its own needs root and mount";
  }
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n乙\n丙\n丁\n"));
  // Four pupils on a disk of 160 KiB: the run fills it.
  const ProcessResult run = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  // Listed before the filler is added: the roster's partial files must be gone, leaving only the
  // lock.
  const QStringList afterRoster =
      QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // 140 KiB of filler leaves little room for a single PDF.
  ASSERT_TRUE(WriteFile(out + QStringLiteral("/filler"), QByteArray(140 * 1024, 'x')));
  // A single PDF onto the nearly full disk.
  const ProcessResult single = Sheets({"--pdf", out + QStringLiteral("/one.pdf"), "--seed", "1"});
  const QStringList left =
      QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // Unmounted before the checks, so no EXPECT stands between the test and removing the mount.
  RunProcess(QStringLiteral("umount"), {out});
  for (const ProcessResult* result : {&run, &single}) {
    EXPECT_EQ(result->exitCode, 1);
    // The system's ENOSPC text, on one line, for both the roster and the single PDF.
    EXPECT_TRUE(result->err.contains("No space left on device")) << result->err.toStdString();
    EXPECT_EQ(result->err.count('\n'), 1) << result->err.toStdString();
  }
  EXPECT_EQ(afterRoster, QStringList{".tessorin-sheets.lock"});
  // one.pdf is absent, so no part-written PDF stayed behind.
  EXPECT_EQ(left, QStringList({".tessorin-sheets.lock", "filler"}));
}

// A reader that leaves early: one line and a failure status, not a death by signal.
TEST_F(SheetsPdf, APdfWhoseReaderLeavesFailsInOneLine) {
  const QString errors = dir_.filePath(QStringLiteral("errors"));
  const ProcessResult piped = RunProcess(
      QStringLiteral("/bin/bash"),
      {"-c", R"("$0" --pdf - --seed 1 2>"$1" | head -c 100 > "$2"; echo "${PIPESTATUS[0]}")",
       QStringLiteral(TESSORIN_SHEETS_PATH), errors, dir_.filePath(QStringLiteral("head"))});
  // 1 is the command's failure status; a death by SIGPIPE would show 141 (128 + 13).
  EXPECT_EQ(piped.out, "1\n");
  const QByteArray said = ReadFile(errors);
  // The EPIPE text is written to the error file, on one line.
  EXPECT_TRUE(said.contains("Broken pipe")) << said.toStdString();
  EXPECT_EQ(said.count('\n'), 1) << said.toStdString();

  const QString fifo = dir_.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::thread reader([&] {
    // Opening the FIFO for reading blocks until the writer opens it.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);  // waits for the writer
    char first[100];
    // Reads at most 100 bytes, then closes, leaving the writer with no reader.
    static_cast<void>(::read(fd, first, sizeof first));
    ::close(fd);
  });
  // Written straight to a pipe by path, rather than through the shell as above.
  const ProcessResult run = Sheets({"--pdf", fifo, "--seed", "1"});
  reader.join();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("Broken pipe")) << run.err.toStdString();
}

TEST_F(SheetsPdf, AClassOrNameTooLongForPaperIsRefusedBeforeAnythingIsWritten) {
  const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
  const ProcessResult run =
      Sheets({"--pdf", pdf, "--seed", "1", "--name", QString(41, QChar(u'长'))});
  EXPECT_EQ(run.exitCode, 2);
  // The message gives the actual length and the limit of 40.
  EXPECT_TRUE(run.err.contains("the name is 41 characters long; a printed page holds at most 40"))
      << run.err.toStdString();
  EXPECT_EQ(run.err.count('\n'), 1);
  // Refused before any file is made.
  EXPECT_FALSE(QFileInfo::exists(pdf));

  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  ASSERT_TRUE(WriteFile(roster, "甲\n" + QString(41, QChar(u'长')).toUtf8() + "\n"));
  const ProcessResult listed =
      Sheets({"--roster", roster, "--out", dir_.filePath(QStringLiteral("out")), "--seed", "1"});
  EXPECT_EQ(listed.exitCode, 2);
  // The roster error names the file and line, in the same form as the other list errors.
  EXPECT_TRUE(listed.err.contains("class.txt, line 2: the name is 41")) << listed.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("out"))));
}

// The limit counts characters as printed: one beyond the basic plane is one, though it takes
// two UTF-16 units.
TEST_F(SheetsPdf, ThePaperLimitCountsCharactersNotUnits) {
  // A character outside the basic plane, which takes a surrogate pair in UTF-16.
  const QString beyondPlane = QStringLiteral("𫖯");
  ASSERT_EQ(beyondPlane.size(), 2);
  struct Entry {
    const char* option;
    QString text;
    const char* refusal;  // null when it fits
  };
  // Forty of them fit and forty-one are refused, for both --name and --class, though 40 of them
  // already take 80 UTF-16 units.
  for (const Entry& entry :
       {Entry{"--name", QString(40, QChar(u'长')), nullptr},
        Entry{"--name", beyondPlane.repeated(40), nullptr},
        Entry{"--class", beyondPlane.repeated(40), nullptr},
        Entry{"--name", beyondPlane.repeated(41), "the name is 41 characters long"},
        Entry{"--class", beyondPlane.repeated(41), "the class is 41 characters long"}}) {
    const QString pdf = dir_.filePath(QStringLiteral("entry.pdf"));
    // Removed between entries, so the exists check below sees only this run's output.
    QFile::remove(pdf);
    // One worksheet page of problems keeps each run short.
    const ProcessResult run = Sheets({"--pdf", pdf, "--seed", "1", "--sheets", "1", "--part",
                                      "problems", entry.option, entry.text});
    // The diagnostic shows the option and the length in UTF-16 units beside the command's error
    // text.
    const std::string said = std::string(entry.option) + " of " +
                             std::to_string(entry.text.size()) + " units: " + run.err.toStdString();
    if (entry.refusal == nullptr) {
      EXPECT_EQ(run.exitCode, 0) << said;
      // A fitting name writes a non-empty PDF.
      EXPECT_TRUE(QFileInfo(pdf).size() > 0) << said;
    } else {
      EXPECT_EQ(run.exitCode, 2) << said;
      EXPECT_TRUE(run.err.contains(entry.refusal)) << said;
      EXPECT_FALSE(QFileInfo::exists(pdf)) << said;
    }
  }
}

// One bad combination of options: a test name, the arguments, and the text the refusal must
// contain.
struct BadCombination {
  const char* name;
  QStringList arguments;
  const char* mentions;
  // As for BadRoster, gtest prints the row's name in its messages.
  friend void PrintTo(const BadCombination& row, std::ostream* os) { *os << row.name; }
};

class SheetsPdfBadArguments : public ::testing::TestWithParam<BadCombination> {};

TEST_P(SheetsPdfBadArguments, AreRefusedWithOneLine) {
  const ProcessResult run = Sheets(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2);
  // Nothing is written to standard output, which matters most for `--pdf -`.
  EXPECT_TRUE(run.out.isEmpty());
  // Only part of the message is matched, so wording beyond that part may change.
  EXPECT_TRUE(run.err.contains(GetParam().mentions)) << run.err.toStdString();
}

// Each row is refused for its options alone, before any file named in it is looked at.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SheetsPdfBadArguments,
    ::testing::Values(
        BadCombination{"UnknownPart",
                       {"--pdf", "a.pdf", "--part", "keys"},
                       "--part takes problems, answers or both, not 'keys'"},
        BadCombination{
            "PartForText", {"--part", "both"}, "--part applies only to --pdf and --roster"},
        BadCombination{"SheetsFromZero",
                       {"--pdf", "a.pdf", "--sheets", "0-3"},
                       "--sheets takes A-B with 1 <= A <= B <= 40"},
        BadCombination{
            "SheetsBackwards", {"--pdf", "a.pdf", "--sheets", "9-7"}, "--sheets takes A-B"},
        BadCombination{
            "SheetsPastForty", {"--pdf", "a.pdf", "--sheets", "41"}, "--sheets takes A-B"},
        BadCombination{
            "SheetsForText", {"--sheets", "1-2"}, "--sheets applies only to --pdf and --roster"},
        BadCombination{"RoomyForText", {"--roomy"}, "--roomy applies only to --pdf and --roster"},
        BadCombination{"PdfAndRoster",
                       {"--pdf", "a.pdf", "--roster", "r", "--out", "o"},
                       "cannot be combined"},
        BadCombination{"RosterWithoutOut", {"--roster", "r"}, "--roster needs --out"},
        BadCombination{"OutWithoutRoster", {"--out", "o"}, "--out applies only to --roster"},
        BadCombination{"PdfWithCount", {"--pdf", "a.pdf", "--count", "2"}, "--count"},
        BadCombination{"PdfWithAnswers", {"--pdf", "-", "--answers"}, "--answers apply to text"},
        BadCombination{"RosterWithAnswers",
                       {"--roster", "r", "--out", "o", "--answers"},
                       "--answers apply to text"},
        BadCombination{"RosterWithName",
                       {"--roster", "r", "--out", "o", "--name", "甲"},
                       "--name does not apply"},
        BadCombination{"ForceWithoutRoster", {"--force"}, "--force applies only"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

// This process renders the expected PDFs itself, so it needs a Qt GUI application as well as
// gtest.
int main(int argc, char** argv) {
  // The offscreen platform lets QGuiApplication start with no display server.
  qputenv("QT_QPA_PLATFORM", "offscreen");     // this process renders the expected PDFs
  // A fixed timestamp, set in this process's environment before any command is started.
  qputenv("SOURCE_DATE_EPOCH", "1700000000");  // and so does every command it starts
  // Created before InitGoogleTest, so the application object exists before any test renders a PDF.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The application object outlives every test, since RUN_ALL_TESTS runs inside its lifetime.
  return RUN_ALL_TESTS();
}
