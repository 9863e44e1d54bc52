// tessorin-sheets --aimed: each pupil's set aimed at the errors the marks database holds, the
// weights kept in the run record, and the sets made again from that record alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "marks/rules/marks_file.h"
#include "marks/rules/run_record.h"
#include "support/pdf_text.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::FirstLine;
using tessorin::testing::RemainderProblems;
using tessorin::testing::ProcessResult;
using tessorin::testing::ReadFile;
using tessorin::testing::Sheets;
using tessorin::testing::WriteFile;
namespace marks = tessorin::marks;

// Fixed dates for byte-for-byte PDFs, and a teacher's time zone: marks made at 20:00 UTC were
// made the next day in Beijing.
const QStringList kSettings = {QStringLiteral("SOURCE_DATE_EPOCH=1767225600"),
                               QStringLiteral("TZ=Asia/Shanghai")};

class AimedSets : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString db = dir.filePath(QStringLiteral("marks.sqlite"));
  QString list = dir.filePath(QStringLiteral("list.txt"));

  void SetUp() override {
    ASSERT_TRUE(WriteFile(list, "王小明\n李小红\n张三\n"));
    // Ten pages each: 王小明 misses divisions with remainder, 李小红 misses nothing; 张三 has
    // no marks.
    marks::RunRecord run;
    run.key = {"四(2)班", 5, 1, false};
    run.date = "2026-11-01";
    run.program = "Tessorin 1.00";
    run.pupils = marks::NumberedPupils({"王小明", "李小红"}, 1, false);
    std::vector<marks::PageMark> pages;
    for (int page = 1; page <= 10; ++page) {
      const std::string when =
          "2026-11-" + std::string(page < 10 ? "0" : "") + std::to_string(page) + "T20:00:00.000Z";
      pages.push_back({run.key, 1, "王小明", 1, page, false, 300, {26, 27, 28, 34}, when});
      pages.push_back({run.key, 2, "李小红", 2, page, false, 280, {}, when});
    }
    const QString file = dir.filePath(QStringLiteral("marks.json"));
    ASSERT_TRUE(WriteFile(file, QByteArray::fromStdString(marks::MarksFileText({{run}, pages}))));
    const ProcessResult imported = Sheets({"--marks-import", db, "--marks-file", file});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  }

  ProcessResult Run(const QStringList& arguments) {
    return Sheets(QStringList{"--roster", list, "--class", "四(2)班"} + arguments, kSettings);
  }

  QString Out(const QString& name) { return dir.filePath(name); }
};

marks::RunRecord RecordIn(const QString& folder) {
  return marks::ReadRunRecord(ReadFile(folder + QStringLiteral("/出题记录.json")).toStdString())
      .record.value_or(marks::RunRecord{});
}

TEST_F(AimedSets, EachPupilsSetFollowsTheirMarksAndIsMadeAgainFromTheRecord) {
  const ProcessResult aimed = Run({"--seed", "77", "--aimed", db, "--out", Out("aimed")});
  ASSERT_EQ(aimed.exitCode, 0) << aimed.err.toStdString();
  EXPECT_TRUE(aimed.err.contains("1 of 3 pupils' sets aimed at their errors"))
      << aimed.err.toStdString();
  const marks::RunRecord record = RecordIn(Out("aimed"));
  ASSERT_EQ(record.pupils.size(), 3u);
  // Only divisions with remainder were wrong: every other kind keeps the floor.
  EXPECT_EQ(record.pupils[0].aim,
            (tessorin::SetAim{{60, 60, 60, 60, 760}, "2026-11-11"}));
  EXPECT_FALSE(record.pupils[1].aim);  // no error marked
  EXPECT_FALSE(record.pupils[2].aim);  // no marks

  // The same run without --aimed: the pupils with no errors have exactly its sets.
  const ProcessResult normal = Run({"--seed", "77", "--out", Out("normal")});
  ASSERT_EQ(normal.exitCode, 0) << normal.err.toStdString();
  for (const char* file : {"/02-李小红.pdf", "/03-张三.pdf"}) {
    EXPECT_EQ(ReadFile(Out("aimed") + file), ReadFile(Out("normal") + file)) << file;
  }
  const QString own = Out("aimed") + QStringLiteral("/01-王小明.pdf");
  EXPECT_NE(ReadFile(own), ReadFile(Out("normal") + QStringLiteral("/01-王小明.pdf")));
  EXPECT_TRUE(FirstLine(own).contains(QStringLiteral("针对练习（2026-11-11批改）")))
      << FirstLine(own).toStdString();
  // A normal set holds 240 divisions with remainder (six a page); this one about four times that.
  const qsizetype remainders = RemainderProblems(own);
  EXPECT_EQ(RemainderProblems(Out("normal") + QStringLiteral("/01-王小明.pdf")), 240);
  EXPECT_GT(remainders, 700);

  // The record alone makes the same sets again: its 题目编号, sets and weights.
  const ProcessResult again =
      Run({"--aimed", Out("aimed") + QStringLiteral("/出题记录.json"), "--out", Out("again")});
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  for (const char* file : {"/01-王小明.pdf", "/02-李小红.pdf", "/03-张三.pdf", "/全班题目.pdf"}) {
    EXPECT_EQ(ReadFile(Out("again") + file), ReadFile(Out("aimed") + file)) << file;
  }
  EXPECT_EQ(RecordIn(Out("again")), record);

  // The run goes into the marks database with its weights, and out again in a marks file.
  const ProcessResult imported =
      Sheets({"--marks-import", db, "--marks-file", Out("aimed") + QStringLiteral("/出题记录.json")});
  ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
  const ProcessResult exported = Sheets({"--marks-export", db, "--marks-file", "-"});
  const marks::MarksReading file = marks::ReadMarksFile(exported.out.toStdString());
  ASSERT_TRUE(file.file) << exported.out.toStdString();
  EXPECT_TRUE(std::find(file.file->runs.begin(), file.file->runs.end(), record) !=
              file.file->runs.end());
}

TEST_F(AimedSets, OneSetForTheClassAimedAtTheClassesErrors) {
  const ProcessResult run =
      Run({"--seed", "77", "--same-set", "--aimed", db, "--out", Out("class")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const marks::RunRecord record = RecordIn(Out("class"));
  ASSERT_EQ(record.pupils.size(), 3u);
  for (const marks::RecordPupil& pupil : record.pupils) {
    EXPECT_EQ(pupil.aim, (tessorin::SetAim{{60, 60, 60, 60, 760}, "2026-11-11"})) << pupil.name;
  }
  const QString header = FirstLine(Out("class") + QStringLiteral("/03-张三.pdf"));
  EXPECT_TRUE(header.contains(QStringLiteral("全班同一套")) &&
              header.contains(QStringLiteral("针对练习")))
      << header.toStdString();
  EXPECT_GT(RemainderProblems(Out("class") + QStringLiteral("/03-张三.pdf")), 700);
}

TEST_F(AimedSets, ABadSourceIsOneLineAndNothingWritten) {
  ASSERT_TRUE(WriteFile(Out("broken.json"), "{\"format\":\"tessorin-run\""));
  const struct {
    QStringList arguments;
    const char* said;
  } cases[] = {
      {{"--aimed", Out("missing.sqlite"), "--out", Out("x")}, "is not a file that can be read"},
      {{"--aimed", Out("broken.json"), "--out", Out("x")}, "the run record is damaged"},
      {{"--aimed", dir.path(), "--out", Out("x")}, "is not a file that can be read"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.said;
    EXPECT_TRUE(result.err.contains(c.said)) << result.err.toStdString();
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Out("x")));
  }
  const ProcessResult alone = Sheets({"--aimed", db, "--pdf", Out("one.pdf")});
  EXPECT_EQ(alone.exitCode, 2);
  EXPECT_TRUE(alone.err.contains("--aimed applies only to --roster")) << alone.err.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
