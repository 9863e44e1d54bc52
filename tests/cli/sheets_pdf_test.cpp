// tessorin-sheets --pdf and --roster, run as processes; the PDFs are read back with
// poppler-utils (pdfinfo, pdffonts, pdftotext).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cmath>

#include "qt_text/qt_text.h"
#include "sheets_pdf.h"
#include "support/run_process.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace {

using tessorin::testing::ProcessResult;
using tessorin::testing::RunProcess;
using tessorin::testing::Sheets;

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Spaces aside, and in compatibility form: the CJK font maps some characters to look-alikes
// (生 comes back from pdftotext as the Kangxi radical ⽣).
QString Comparable(const QString& line) {
  QString kept = line.normalized(QString::NormalizationForm_KC);
  kept.removeIf([](QChar c) { return c.isSpace(); });
  return kept;
}

// The non-empty lines of the sheets as built, problems then answers.
QStringList BuiltLines(const tessorin::Worksheets& sheets) {
  QStringList lines;
  for (const std::u16string* text : {&sheets.problemsText, &sheets.answersText}) {
    for (const QString& line : tessorin::ToQString(*text).split(QStringLiteral("\r\n"))) {
      if (!Comparable(line).isEmpty()) {
        lines << Comparable(line);
      }
    }
  }
  return lines;
}

// The text lines of a PDF, each printed page's footer (its last line) left out.
QStringList PdfLines(const QString& pdf) {
  const ProcessResult text = RunProcess(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
  QStringList lines;
  for (const QString& page : QString::fromUtf8(text.out).split(QChar(u'\f'))) {
    QStringList pageLines;
    for (const QString& line : page.split(QChar(u'\n'))) {
      if (!Comparable(line).isEmpty()) {
        pageLines << Comparable(line);
      }
    }
    if (!pageLines.isEmpty()) {
      pageLines.removeLast();
    }
    lines << pageLines;
  }
  return lines;
}

int PdfPages(const QString& pdf) {
  const ProcessResult info = RunProcess(QStringLiteral("pdfinfo"), {pdf});
  for (const QByteArray& line : info.out.split('\n')) {
    if (line.startsWith("Pages:")) {
      return line.mid(6).trimmed().toInt();
    }
  }
  return -1;
}

tessorin::Worksheets Build(std::uint32_t seed, const std::u16string& classText,
                           const std::u16string& nameText, int press = 1) {
  tessorin::SeedRandom(seed);
  tessorin::Worksheets sheets;
  for (int i = 0; i < press; ++i) {
    sheets = tessorin::BuildWorksheets(classText, nameText);
  }
  return sheets;
}

class SheetsPdf : public ::testing::Test {
protected:
  QTemporaryDir dir_;
};

TEST_F(SheetsPdf, OnePupilPrintsTheTextAsBuiltInWholeSheets) {
  const QString pdf = dir_.filePath(QStringLiteral("set.pdf"));
  const ProcessResult run =
      Sheets({"--pdf", pdf, "--seed", "42", "--class", "四(2)班", "--name", "学生甲"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());

  const tessorin::Worksheets sheets = Build(42, u"四(2)班", u"学生甲");
  EXPECT_EQ(PdfLines(pdf), BuiltLines(sheets));

  // The same layout drawn in this process says how many printed pages there must be.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const tessorin::cli::PrintLayout layout = tessorin::cli::WriteSheetsPdf(sheets, buffer);
  EXPECT_GE(layout.sheetsPerProblemPage, 2);
  EXPECT_GE(layout.sheetsPerAnswerPage, layout.sheetsPerProblemPage);
  EXPECT_GT(layout.fontPoints, 10.0);
  const int expectedPages = static_cast<int>(std::ceil(40.0 / layout.sheetsPerProblemPage)) +
                            static_cast<int>(std::ceil(40.0 / layout.sheetsPerAnswerPage));
  EXPECT_EQ(layout.printedPages, expectedPages);
  EXPECT_EQ(PdfPages(pdf), expectedPages);

  const ProcessResult fonts = RunProcess(QStringLiteral("pdffonts"), {pdf});
  const QByteArray fontLine = fonts.out.split('\n').value(2);
  EXPECT_TRUE(fontLine.startsWith("NotoSansMonoCJKsc-Regular")) << fonts.out.toStdString();
  EXPECT_TRUE(fontLine.simplified().contains(" yes ")) << "font not embedded";
}

TEST_F(SheetsPdf, RosterWritesOneFilePerPupilInOrderContinuingTheSequence) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  WriteFile(roster, "# 四年级二班\n学生甲\n\n四(3)班\t学生乙\r\n  学生丙  \n");
  const QString out = dir_.filePath(QStringLiteral("pdfs/new"));
  const ProcessResult run =
      Sheets({"--roster", roster, "--out", out, "--seed", "9", "--class", "四(2)班"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << "no progress line when standard error is not a terminal";
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-学生甲.pdf", "02-学生乙.pdf", "03-学生丙.pdf"}));
  EXPECT_EQ(PdfLines(out + QStringLiteral("/02-学生乙.pdf")),
            BuiltLines(Build(9, u"四(3)班", u"学生乙", 2)));
  EXPECT_EQ(PdfLines(out + QStringLiteral("/03-学生丙.pdf")),
            BuiltLines(Build(9, u"四(2)班", u"学生丙", 3)));
}

TEST_F(SheetsPdf, HostileNamesStayInsideTheFolder) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  WriteFile(roster,
            "../x\na/b\nc\x01"
            "d\n.hidden\nC:\\\\e\n" +
                QString(300, QChar(u'长')).toUtf8() + "\n");
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-_x.pdf", "02-a_b.pdf", "03-c_d.pdf", "04-hidden.pdf", "05-C___e.pdf",
                         "06-" + QString(80, QChar(u'长')) + ".pdf"}));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"class.txt"}));
}

TEST_F(SheetsPdf, ShowsProgressOnATerminalAndNeedsNoReachableDisplay) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  WriteFile(roster, "甲\n乙\n");
  const QString out = dir_.filePath(QStringLiteral("out"));
  // script(1) gives the command a terminal; DISPLAY names a server that is not there.
  const ProcessResult run = RunProcess(
      QStringLiteral("script"), {"-qec",
                                 QStringLiteral("DISPLAY=:99 %1 --roster %2 --out %3 --seed 1")
                                     .arg(QStringLiteral(TESSORIN_SHEETS_PATH), roster, out),
                                 "/dev/null"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("1/2 甲")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("2/2 乙")) << run.out.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"01-甲.pdf", "02-乙.pdf"}));
}

struct BadRoster {
  const char* name;
  QByteArray content;
  const char* mentions;
  friend void PrintTo(const BadRoster& row, std::ostream* os) { *os << row.name; }
};

class SheetsPdfBadRoster : public ::testing::TestWithParam<BadRoster> {};

TEST_P(SheetsPdfBadRoster, IsRefusedBeforeAnythingIsWritten) {
  QTemporaryDir dir;
  const QString roster = dir.filePath(QStringLiteral("class.txt"));
  WriteFile(roster, GetParam().content);
  const QString out = dir.filePath(QStringLiteral("out"));
  const ProcessResult run = Sheets({"--roster", roster, "--out", out, "--seed", "1"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(GetParam().mentions)) << run.err.toStdString();
  EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out)) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(
    Rosters, SheetsPdfBadRoster,
    ::testing::Values(BadRoster{"TwoTabs", "甲\n班\t乙\t丙\n", "line 2: more than one tab"},
                      BadRoster{"InvalidUtf8", "甲\n乙\n\xff\xfe\n", "line 3: not valid UTF-8"},
                      BadRoster{"EmptyName", "甲\n四(2)班\t  \n", "line 2: the name is empty"},
                      BadRoster{"NoPupils", "# only a comment\n\n", "no pupils"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SheetsPdf, MissingRosterIsAUsageError) {
  const ProcessResult run = Sheets({"--roster", dir_.filePath(QStringLiteral("none.txt")), "--out",
                                    dir_.filePath(QStringLiteral("out"))});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("cannot read the roster")) << run.err.toStdString();
}

TEST_F(SheetsPdf, ExistingFilesAreOverwrittenOnlyWithForce) {
  const QString roster = dir_.filePath(QStringLiteral("class.txt"));
  WriteFile(roster, "甲\n乙\n");
  const QString out = dir_.filePath(QStringLiteral("out"));
  ASSERT_EQ(Sheets({"--roster", roster, "--out", out, "--seed", "1"}).exitCode, 0);
  const QString second = out + QStringLiteral("/02-乙.pdf");
  const QStringList before = PdfLines(second);

  const ProcessResult refused = Sheets({"--roster", roster, "--out", out, "--seed", "2"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
  EXPECT_EQ(PdfLines(second), before);

  ASSERT_EQ(Sheets({"--roster", roster, "--out", out, "--seed", "2", "--force"}).exitCode, 0);
  EXPECT_EQ(PdfLines(second), BuiltLines(Build(2, u"班级", u"乙", 2)));
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
            QStringList({"01-甲.pdf", "02-乙.pdf"}))
      << "a temporary file was left behind";
}

struct BadCombination {
  const char* name;
  QStringList arguments;
  const char* mentions;
  friend void PrintTo(const BadCombination& row, std::ostream* os) { *os << row.name; }
};

class SheetsPdfBadArguments : public ::testing::TestWithParam<BadCombination> {};

TEST_P(SheetsPdfBadArguments, AreRefusedWithOneLine) {
  const ProcessResult run = Sheets(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(run.err.contains(GetParam().mentions)) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SheetsPdfBadArguments,
    ::testing::Values(BadCombination{"PdfAndRoster",
                                     {"--pdf", "a.pdf", "--roster", "r", "--out", "o"},
                                     "cannot be combined"},
                      BadCombination{"RosterWithoutOut", {"--roster", "r"}, "--roster needs --out"},
                      BadCombination{
                          "OutWithoutRoster", {"--out", "o"}, "--out applies only to --roster"},
                      BadCombination{"PdfWithCount", {"--pdf", "a.pdf", "--count", "2"}, "--count"},
                      BadCombination{"RosterWithName",
                                     {"--roster", "r", "--out", "o", "--name", "甲"},
                                     "--name does not apply"},
                      BadCombination{"ForceWithoutRoster", {"--force"}, "--force applies only"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");  // this process draws a PDF too, for its layout
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
