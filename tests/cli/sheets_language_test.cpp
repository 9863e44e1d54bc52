// The real tessorin-sheets speaks the user's language: Chinese under a zh locale, chosen as POSIX
// orders LC_ALL, LC_MESSAGES and LANG, and English otherwise, to the word.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::WriteFile;

using tessorin::testing::ProcessResult;
using tessorin::testing::Sheets;

const QStringList kEnglish{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
const QStringList kChinese{"LANG=zh_CN.UTF-8", "LC_ALL="};

std::string Err(const ProcessResult& run) { return run.err.toStdString(); }

std::string Text(const QString& text) { return text.toStdString(); }

// The help's lines with their runs of spaces made one: the columns move as options are added.
QStringList HelpLines(const ProcessResult& run) {
  QStringList lines;
  for (const QString& line : QString::fromUtf8(run.out).split(u'\n')) {
    lines << line.simplified();
  }
  return lines;
}

// Terminal columns: CJK characters and full-width punctuation take two.
int Columns(const QString& line) {
  int columns = 0;
  for (const char32_t c : line.toUcs4()) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    columns += wide ? 2 : 1;
  }
  return columns;
}

class SheetsLanguage : public ::testing::Test {
protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir_;
};

TEST_F(SheetsLanguage, HelpInEitherLanguage) {
  const QString program = QStringLiteral(TESSORIN_SHEETS_PATH);
  struct Case {
    const QStringList& locale;
    QString usage, description, options, help, force;
  };
  const Case cases[] = {
      {kEnglish, "Usage: " + program + " [options]",
       "Writes 40 pages of multiplication and division practice, or their answer key, as UTF-8 "
       "text with CR LF line breaks.",
       "Options:", "-h, --help Displays help on commandline options.",
       "--force Overwrite PDFs the roster already wrote."},
      {kChinese, "用法：" + program + " [选项]",
       "输出 40 页乘除法练习或它们的答案：UTF-8 文本，CR LF 换行。", "选项：",
       "-h, --help 显示选项后退出。", "--force 替换这份名单上一次生成的 PDF。"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = Sheets({"--help"}, c.locale);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QStringList lines = HelpLines(run);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0].toStdString(), c.usage.toStdString());
    EXPECT_EQ(lines[1].toStdString(), c.description.toStdString());
    EXPECT_EQ(lines[3].toStdString(), c.options.toStdString());
    EXPECT_TRUE(lines.contains(c.help)) << run.out.toStdString();
    EXPECT_TRUE(lines.contains(c.force)) << run.out.toStdString();
  }
  // Qt wraps by characters, so the Chinese descriptions carry their own breaks: every line but
  // the usage (which holds the program's path) fits an 80-column terminal.
  const QStringList chinese = QString::fromUtf8(Sheets({"--help"}, kChinese).out).split(u'\n');
  for (qsizetype i = 1; i < chinese.size(); ++i) {
    EXPECT_LE(Columns(chinese[i]), 80) << chinese[i].toStdString();
  }
}

// The command's own refusals, Qt's parser's and the numbers' ranges, each one line on standard
// error with status 2.
TEST_F(SheetsLanguage, UsageErrorsInEitherLanguage) {
  struct Case {
    QStringList arguments;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {
      {{"--count", "0"},
       "tessorin-sheets: --count: '0' is not a whole number from 1 to 100000\n",
       "tessorin-sheets: --count：“0”不是 1 到 100000 之间的整数\n"},
      {{"--bogus"},
       "tessorin-sheets: Unknown option 'bogus'.\n",
       "tessorin-sheets: 没有 bogus 这个选项。\n"},
      {{"--seed"},
       "tessorin-sheets: Missing value after '--seed'.\n",
       "tessorin-sheets: --seed 后面少了要写的值。\n"},
      {{"--roster", "x.txt"},
       "tessorin-sheets: --roster needs --out DIR\n",
       "tessorin-sheets: --roster 还要用 --out 指定文件夹\n"},
      {{"四(2)班"},
       "tessorin-sheets: unexpected argument '四(2)班'; class and name go after --class and "
       "--name\n",
       "tessorin-sheets: 多余的参数“四(2)班”；班级和姓名要写在 --class 和 --name 后面\n"},
  };
  for (const Case& c : cases) {
    for (const bool chinese : {false, true}) {
      const ProcessResult run = Sheets(c.arguments, chinese ? kChinese : kEnglish);
      EXPECT_EQ(run.exitCode, 2) << c.english;
      EXPECT_TRUE(run.out.isEmpty());
      EXPECT_EQ(Err(run), chinese ? c.chinese : c.english);
    }
  }
}

// Standard output closed before the program starts: said by main itself, before any option is
// acted on.
TEST_F(SheetsLanguage, ClosedOutputInEitherLanguage) {
  for (const bool chinese : {false, true}) {
    const ProcessResult run =
        tessorin::testing::RunProcess(QStringLiteral("/bin/bash"),
                                      {QStringLiteral("-c"), QStringLiteral("\"$0\" --seed 1 >&-"),
                                       QStringLiteral(TESSORIN_SHEETS_PATH)},
                                      chinese ? kChinese : kEnglish);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Err(run), chinese
                            ? "tessorin-sheets: 无法写到标准输出：它已关闭\n"
                            : "tessorin-sheets: cannot write to standard output: it is closed\n");
  }
}

// A class list is refused in the words the print window uses for it, or in English.
TEST_F(SheetsLanguage, RefusedClassListInEitherLanguage) {
  const QString list = Path("名单.txt");
  ASSERT_TRUE(WriteFile(list, "# 还没有学生\n"));
  const QStringList arguments{"--roster", list, "--out", Path("out")};
  const ProcessResult english = Sheets(arguments, kEnglish);
  EXPECT_EQ(english.exitCode, 2);
  EXPECT_EQ(Err(english), Text("tessorin-sheets: " + list + ": no pupils in the class list\n"));
  const ProcessResult chinese = Sheets(arguments, kChinese);
  EXPECT_EQ(chinese.exitCode, 2);
  EXPECT_EQ(Err(chinese), Text("tessorin-sheets: " + list + "：名单里没有学生\n"));
  EXPECT_FALSE(QDir(Path("out")).exists());
}

// A run's own report on standard error: the 题目编号 chosen by the clock, and the title lines of a
// list passed over above its header.
TEST_F(SheetsLanguage, ReportLinesInEitherLanguage) {
  const ProcessResult english = Sheets({"--count", "1"}, kEnglish);
  EXPECT_EQ(english.exitCode, 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^seed: \\d+\\n$"))
                  .match(QString::fromUtf8(english.err))
                  .hasMatch())
      << english.err.toStdString();
  const ProcessResult chinese = Sheets({"--count", "1"}, kChinese);
  EXPECT_EQ(chinese.exitCode, 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^题目编号：\\d+\\n$"))
                  .match(QString::fromUtf8(chinese.err))
                  .hasMatch())
      << chinese.err.toStdString();
  EXPECT_FALSE(chinese.out.isEmpty());

  const QString list = Path("list.txt");
  ASSERT_TRUE(WriteFile(list, "期中练习\n姓名\n甲\n"));
  const QStringList arguments{"--roster", list, "--out",    Path("out"),
                              "--seed",   "7",  "--sheets", "1-1"};
  const ProcessResult titled = Sheets(arguments, kEnglish);
  EXPECT_EQ(titled.exitCode, 0) << titled.err.toStdString();
  EXPECT_EQ(Err(titled), Text("tessorin-sheets: " + list + ": skipped the title on line 1\n"));
  const ProcessResult titledChinese = Sheets(arguments + QStringList{"--force"}, kChinese);
  EXPECT_EQ(titledChinese.exitCode, 0) << titledChinese.err.toStdString();
  EXPECT_EQ(Err(titledChinese), Text("tessorin-sheets: " + list + "：跳过了第 1 行的标题\n"));
}

// LC_ALL, then LC_MESSAGES, then LANG: the first set one decides; an empty one is not set.
TEST_F(SheetsLanguage, TheLocaleIsChosenAsPosixOrdersIt) {
  struct Case {
    const char* name;
    QStringList locale;
    bool chinese;
  };
  const Case cases[] = {
      {"LANG alone", {"LANG=zh_CN.UTF-8", "LC_ALL="}, true},
      {"LANG in Taiwan", {"LANG=zh_TW.UTF-8", "LC_ALL="}, true},
      {"LANG in English", {"LANG=en_GB.UTF-8", "LC_ALL="}, false},
      {"LC_ALL over LANG", {"LANG=zh_CN.UTF-8", "LC_ALL=C"}, false},
      {"LC_ALL alone", {"LANG=C", "LC_ALL=zh_CN.UTF-8"}, true},
      {"LC_MESSAGES over LANG", {"LANG=C", "LC_ALL=", "LC_MESSAGES=zh_CN.UTF-8"}, true},
      {"LC_MESSAGES in English", {"LANG=zh_CN.UTF-8", "LC_ALL=", "LC_MESSAGES=C"}, false},
      {"LC_ALL over LC_MESSAGES", {"LC_ALL=C", "LC_MESSAGES=zh_CN.UTF-8"}, false},
  };
  for (const Case& c : cases) {
    const ProcessResult run = Sheets({"--set", "0"}, c.locale);
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_EQ(Err(run),
              c.chinese ? "tessorin-sheets: --set：“0”不是 1 到 100000 之间的整数\n"
                        : "tessorin-sheets: --set: '0' is not a whole number from 1 to 100000\n")
        << c.name;
  }
}

// Under zh_CN no line of a run is left in English: the refusals of the list reader, of paper's
// writes and of the folder, and the command's own. What may stay: option names, the files named,
// PDF, and words a teacher types as they are (--part's values, the header name).
TEST_F(SheetsLanguage, NoEnglishWordUnderChinese) {
  const QString list = Path("list.txt");
  ASSERT_TRUE(WriteFile(list, "姓名\n甲\n"));
  ASSERT_TRUE(WriteFile(Path("digits.txt"), "12345\n"));
  ASSERT_TRUE(WriteFile(Path("afile"), ""));
  const QString longClass(41, u'班');
  const QList<QStringList> runs{
      {"--roster", Path("digits.txt"), "--out", Path("out")},
      {"--pdf", Path("missing/sheets.pdf"), "--seed", "1"},
      {"--pdf", dir_.path(), "--seed", "1"},
      {"--roster", list, "--out", Path("afile/out"), "--seed", "1"},
      {"--pdf", Path("long.pdf"), "--class", longClass},
      {"--part", "all", "--pdf", Path("x.pdf")},
      {"--sheets", "3-2", "--pdf", Path("x.pdf")},
      {"--count", "2", "--pdf", Path("x.pdf")},
      {"--name", "甲", "--roster", list, "--out", Path("out")},
      {"--force"},
      {"--seed", "-1"},
      {"--roster", Path("nothing.txt"), "--out", Path("out")},
  };
  const QRegularExpression allowed(
      QStringLiteral("--[a-z-]+|%1[^ ：，；]*|\\b(PDF|all|problems|answers|both|name)\\b|"
                     "tessorin-sheets")
          .arg(QRegularExpression::escape(dir_.path())));
  const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
  for (const QStringList& arguments : runs) {
    const ProcessResult run = Sheets(arguments, kChinese);
    EXPECT_NE(run.exitCode, 0) << arguments.join(u' ').toStdString();
    const QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 1) << run.err.toStdString();
    for (QString line : lines) {
      line.remove(allowed);
      EXPECT_FALSE(englishWord.match(line).hasMatch()) << "English left in: " << Err(run);
    }
  }
}

}  // namespace
