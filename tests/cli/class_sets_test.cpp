// tessorin-sheets --roster for a whole class: one set for everyone (--same-set), and otherwise
// the marking key, 批改答案.pdf, read back as a teacher would, against the keys the command
// itself writes as text (--answers) for each pupil's set.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "support/pdf_text.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::WriteFile;

using tessorin::testing::PdfInfo;
using tessorin::testing::PdfPageLines;
using tessorin::testing::ProcessResult;
using tessorin::testing::RunProcess;
using tessorin::testing::Sheets;
using tessorin::testing::WithoutSpaces;

// The keys the command writes as text for `count` sets from `set` on, each as its worksheet
// pages of lines, spaces out.
std::vector<std::vector<QStringList>> KeyPages(int seed, int set, int count) {
  const ProcessResult text = Sheets({"--answers", "--seed", QString::number(seed), "--set",
                                     QString::number(set), "--count", QString::number(count)});
  std::vector<std::vector<QStringList>> sets;
  for (const QString& block :
       QString::fromUtf8(text.out).split(QRegularExpression(QStringLiteral("(\r\n){2,}")))) {
    QStringList lines;
    for (const QString& line : block.split(QStringLiteral("\r\n"))) {
      if (!WithoutSpaces(line).isEmpty()) {
        lines << WithoutSpaces(line);
      }
    }
    if (lines.isEmpty()) {
      continue;
    }
    if (sets.empty() || sets.back().size() == 40) {
      sets.emplace_back();
    }
    sets.back().push_back(lines);
  }
  return sets;
}

constexpr int kHalfWidth = 297;   // points: the right column starts just past the middle
constexpr int kBelowHeader = 60;  // points from the top: the running header and its rule above

// The lines of each printed page of a PDF within the same box on every page, in points; spaces
// out.
std::vector<QStringList> Cropped(const QString& pdf, int x, int y, int width, int height) {
  const ProcessResult text =
      RunProcess(QStringLiteral("pdftotext"),
                 {"-layout", "-x", QString::number(x), "-y", QString::number(y), "-W",
                  QString::number(width), "-H", QString::number(height), pdf, "-"});
  std::vector<QStringList> pages;
  for (const QString& page : QString::fromUtf8(text.out).split(u'\f')) {
    QStringList lines;
    for (const QString& line : page.split(u'\n')) {
      if (!WithoutSpaces(line).isEmpty()) {
        lines << WithoutSpaces(line);
      }
    }
    pages.push_back(lines);
  }
  pages.pop_back();  // after the last page's form feed
  return pages;
}

// A marking key as read down its columns, page after page, the running headers set apart: two
// columns are read apart, so they never run together.
struct ReadKey {
  QStringList lines;
  QStringList headers;
};

ReadKey ReadMarkingKey(const QString& pdf) {
  ReadKey read;
  const std::vector<QStringList> headers = Cropped(pdf, 0, 0, 2 * kHalfWidth + 1, kBelowHeader);
  const std::vector<QStringList> left = Cropped(pdf, 0, kBelowHeader, kHalfWidth, 842);
  const std::vector<QStringList> right = Cropped(pdf, kHalfWidth, kBelowHeader, kHalfWidth, 842);
  EXPECT_EQ(left.size(), headers.size());
  EXPECT_EQ(right.size(), headers.size());
  for (std::size_t page = 0; page < headers.size() && page < left.size() && page < right.size();
       ++page) {
    read.headers << headers[page].join(QString());
    read.lines << left[page] << right[page];
  }
  return read;
}

class ClassSets : public ::testing::Test {
protected:
  QString List(const QByteArray& text) {
    const QString path = dir_.filePath(QStringLiteral("list.txt"));
    EXPECT_TRUE(WriteFile(path, text));
    return path;
  }
  QTemporaryDir dir_;
};

// Every pupil's key lines for the chosen pages, in list order, each block under the pupil's
// place, class and name; a page that runs on into another column is headed again, marked 续.
TEST_F(ClassSets, TheMarkingKeyHoldsEveryPupilsKeyLinesInListOrder) {
  struct Case {
    const char* sheets;  // nullptr: all 40 pages
    int first;
    int last;
  };
  const QString list = List("张三\n李四\n王五\n");
  const QStringList names{"四(1)班张三", "四(1)班李四", "四(1)班王五"};
  for (const Case& c : {Case{"5", 5, 5}, Case{"5-6", 5, 6}, Case{nullptr, 1, 40}}) {
    SCOPED_TRACE(c.sheets == nullptr ? "all" : c.sheets);
    const QString out = dir_.filePath(QStringLiteral("out-%1").arg(c.first * 100 + c.last));
    QStringList arguments{"--roster", list,    "--out", out,       "--seed",
                          "31",       "--set", "6",     "--class", "四(1)班"};
    if (c.sheets != nullptr) {
      arguments << "--sheets" << c.sheets;
    }
    const ProcessResult run = Sheets(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList expected;
    const std::vector<std::vector<QStringList>> keys = KeyPages(31, 6, 3);
    ASSERT_EQ(keys.size(), 3U);
    for (int pupil = 0; pupil < 3; ++pupil) {
      expected << QStringLiteral("%1.").arg(pupil + 1) + names[pupil];
      const std::vector<QStringList>& key = keys[static_cast<std::size_t>(pupil)];
      ASSERT_EQ(key.size(), 40U);
      for (int page = c.first; page <= c.last; ++page) {
        expected << key[static_cast<std::size_t>(page - 1)];
      }
    }
    const ReadKey read = ReadMarkingKey(out + QStringLiteral("/批改答案.pdf"));
    QStringList lines;
    QString heading;
    for (const QString& line : read.lines) {
      if (line.endsWith(QStringLiteral("（续）"))) {
        EXPECT_EQ(line, heading + QStringLiteral("（续）"));
        continue;
      }
      if (QRegularExpression(QStringLiteral("^\\d\\.")).match(line).hasMatch()) {
        heading = line;
      }
      lines << line;
    }
    EXPECT_EQ(lines, expected);
    ASSERT_FALSE(read.headers.isEmpty());
    const QString range = c.first == c.last ? QStringLiteral("Page%1").arg(c.first)
                                            : QStringLiteral("Page%1–%2").arg(c.first).arg(c.last);
    EXPECT_EQ(read.headers.front(),
              QStringLiteral("批改答案·四(1)班·%1·题目编号31第6–8套·第1页/共%2页")
                  .arg(range)
                  .arg(read.headers.size()));
  }
}

// The aim: a day's page of a class of 40 on a few sheets, in type no smaller than the keys'.
TEST_F(ClassSets, ADaysPageOfFortyPupilsTakesAtMostEightPages) {
  QByteArray names;
  for (int i = 1; i <= 40; ++i) {
    names += QStringLiteral("四(2)班\t学生%1\n").arg(i).toUtf8();
  }
  const QString out = dir_.filePath(QStringLiteral("out"));
  const ProcessResult run =
      Sheets({"--roster", List(names), "--out", out, "--seed", "8", "--sheets", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString marking = out + QStringLiteral("/批改答案.pdf");
  EXPECT_LE(PdfInfo(marking, QStringLiteral("Pages")).toInt(), 8);
  EXPECT_EQ(ReadMarkingKey(marking)
                .lines.filter(QRegularExpression(QStringLiteral("^答案Page5$")))
                .size(),
            40);
  // A word's height is its type's: the first five-digit answer of each file.
  const auto digitHeight = [](const QString& pdf) {
    const ProcessResult boxes = RunProcess(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    const QRegularExpressionMatch word =
        QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">"
                                          "[0-9]{5}</word>"))
            .match(QString::fromUtf8(boxes.out));
    return word.hasMatch() ? word.captured(2).toDouble() - word.captured(1).toDouble() : 0.0;
  };
  const double keyType = digitHeight(out + QStringLiteral("/全班答案.pdf"));
  ASSERT_GT(keyType, 0);
  EXPECT_GE(digitHeight(marking), keyType);
}

// One set for the class: each pupil's pages are the same but for their name, the class key is
// that set's key once, and every header says 全班同一套.
TEST_F(ClassSets, SameSetGivesEveryPupilTheFirstSetAndTheClassOneKey) {
  struct Case {
    QStringList sheets;
    const char* keyPages;  // of one set's key for those pages, as --pdf --part answers writes
  };
  const QString list = List("张三\n李四\n王五\n");
  for (const Case& c : {Case{{"--sheets", "3-4"}, nullptr}, Case{{}, "14"}}) {
    SCOPED_TRACE(c.sheets.join(u' ').toStdString());
    const QString out = dir_.filePath(QStringLiteral("same%1").arg(c.sheets.size()));
    const ProcessResult run = Sheets(QStringList{"--roster", list, "--out", out, "--seed", "12",
                                                 "--set", "9", "--class", "四(3)班", "--same-set"} +
                                     c.sheets);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              QStringList({"09-张三.pdf", "10-李四.pdf", "11-王五.pdf", "全班答案.pdf",
                           "全班题目.pdf", "出题记录.json"}));  // and no marking key
    const std::vector<QStringList> first = PdfPageLines(out + QStringLiteral("/09-张三.pdf"));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.front().front().startsWith(QStringLiteral("四(3)班张三全班同一套·题目")))
        << first.front().front().toStdString();
    for (const QString& file : {QStringLiteral("10-李四"), QStringLiteral("11-王五")}) {
      std::vector<QStringList> theirs = PdfPageLines(out + u'/' + file + QStringLiteral(".pdf"));
      for (QStringList& page : theirs) {
        page.replaceInStrings(file.mid(3), QStringLiteral("张三"));
      }
      EXPECT_EQ(theirs, first) << file.toStdString();
    }
    // The set is the 9th of seed 12: the one a pupil alone would get from --set 9.
    const QString alone = dir_.filePath(QStringLiteral("alone.pdf"));
    QStringList aloneArguments{"--pdf",   alone,     "--seed", "12",   "--set",  "9",
                               "--class", "四(3)班", "--name", "张三", "--part", "answers"};
    ASSERT_EQ(Sheets(aloneArguments + c.sheets).exitCode, 0);
    const std::vector<QStringList> ownKey = PdfPageLines(alone);
    const std::vector<QStringList> classKey = PdfPageLines(out + QStringLiteral("/全班答案.pdf"));
    ASSERT_EQ(classKey.size(), ownKey.size());
    if (c.keyPages != nullptr) {
      EXPECT_EQ(QString::number(classKey.size()), QString::fromLatin1(c.keyPages));
    }
    for (std::size_t page = 0; page < classKey.size(); ++page) {
      EXPECT_TRUE(classKey[page].front().startsWith(QStringLiteral("四(3)班全班同一套·答案")))
          << classKey[page].front().toStdString();
      EXPECT_EQ(classKey[page].mid(1), ownKey[page].mid(1)) << "page " << page + 1;
    }
    const std::vector<QStringList> problems = PdfPageLines(out + QStringLiteral("/全班题目.pdf"));
    for (const QStringList& page : problems) {
      if (page.isEmpty()) {
        continue;  // the blank back that starts the next pupil on a sheet of their own
      }
      EXPECT_TRUE(page.front().contains(QStringLiteral("全班同一套·题目")))
          << page.front().toStdString();
    }
  }
}

// The marking key is one of the run's files: put in place with the rest, never over one that is
// there without --force, and --same-set is for a roster alone.
TEST_F(ClassSets, TheMarkingKeyGoesInWithTheRunAndSameSetNeedsARoster) {
  const QString list = List("甲\n乙\n");
  const QString out = dir_.filePath(QStringLiteral("out"));
  QDir().mkpath(out);
  ASSERT_TRUE(WriteFile(out + QStringLiteral("/批改答案.pdf"), "earlier"));
  const ProcessResult refused = Sheets({"--roster", list, "--out", out, "--seed", "3"});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_TRUE(refused.err.contains("批改答案.pdf")) << refused.err.toStdString();
  EXPECT_EQ(refused.err.count('\n'), 1);
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"批改答案.pdf"}));
  const ProcessResult forced =
      Sheets({"--roster", list, "--out", out, "--seed", "3", "--force", "--sheets", "2"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files),
            QStringList({"01-甲.pdf", "02-乙.pdf", "全班答案.pdf", "全班题目.pdf", "出题记录.json",
                         "批改答案.pdf"}));
  EXPECT_EQ(PdfInfo(out + QStringLiteral("/批改答案.pdf"), QStringLiteral("Pages")),
            QStringLiteral("1"));

  const QString pdf = dir_.filePath(QStringLiteral("one.pdf"));
  const ProcessResult wrong = Sheets({"--pdf", pdf, "--same-set"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_TRUE(wrong.err.contains("--same-set")) << wrong.err.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(Sheets({"--help"}).out.contains("--same-set"));
  EXPECT_TRUE(Sheets({"--help"}).out.contains("批改答案.pdf"));
}

}  // namespace
