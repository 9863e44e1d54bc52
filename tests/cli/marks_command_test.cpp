// tessorin-sheets and marks: the record a class run leaves, and marks moved in and out of the
// database by the command, as scripts and the other devices use it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <thread>

#include "marks/rules/marks_file.h"
#include "marks/rules/run_record.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::ProcessResult;
using tessorin::testing::ReadFile;
using tessorin::testing::Sheets;
using tessorin::testing::WriteFile;
namespace marks = tessorin::marks;

// Reads the run record that a class run leaves in `folder` and returns only the record field of
// the reading, so a folder with no readable record shows up as an empty optional that the callers'
// ASSERT_TRUE catches.
std::optional<marks::RunRecord> RecordIn(const QString& folder) {
  const QByteArray bytes = ReadFile(QDir(folder).filePath(QStringLiteral("出题记录.json")));
  return marks::ReadRunRecord(bytes.toStdString()).record;
}

// Parses the standard output of an export run. When it fails, the failure is non-fatal and shows
// the command's stderr, and a default MarksFile comes back, so later size or equality checks fail
// instead of the test dereferencing an empty optional.
marks::MarksFile FileOf(const ProcessResult& exported) {
  const marks::MarksReading reading = marks::ReadMarksFile(exported.out.toStdString());
  EXPECT_TRUE(reading.file) << exported.err.toStdString();
  return reading.file.value_or(marks::MarksFile{});
}

// `db` is initialised from `dir`, which works because members are built in declaration order and
// `dir` is declared first. The database file itself does not exist until a command creates it.
class MarksCommand : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString db = dir.filePath(QStringLiteral("marks.sqlite"));
  // Writes `bytes` under the temporary folder and returns the path even when writing fails; that
  // failure is reported but does not stop the test.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
};

TEST_F(MarksCommand, AClassRunRecordsWhoHadWhichSet) {
  const QString list = Write(QStringLiteral("list.txt"), "张三\n李四\n王五\n");
  const QString out = dir.filePath(QStringLiteral("out"));
  ProcessResult run = Sheets({"--roster", list, "--out", out, "--seed", "12", "--set", "9",
                              "--class", "四(3)班", "--sheets", "5-6"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  std::optional<marks::RunRecord> record = RecordIn(out);
  ASSERT_TRUE(record);
  // The key carries the class, the 题目编号 12 and the first set 9, with same-set off; the chosen
  // pages 5-6 are kept separately as first and last page.
  EXPECT_EQ(record->key, (marks::RunKey{"四(3)班", 12, 9, false}));
  EXPECT_EQ(record->firstPage, 5);
  EXPECT_EQ(record->lastPage, 6);
  // Numbered as their files are, each with the set of their place.
  EXPECT_EQ(record->pupils, (std::vector<marks::RecordPupil>{
                                {9, "张三", 9}, {10, "李四", 10}, {11, "王五", 11}}));
  EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/10-李四.pdf")));
  // The same record made again from the list, the 题目编号 and the first set, with no PDFs.
  const ProcessResult again = Sheets({"--roster", list, "--record", "-", "--seed", "12", "--set",
                                      "9", "--class", "四(3)班", "--sheets", "5-6"});
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(marks::ReadRunRecord(again.out.toStdString()).record, record);
  EXPECT_EQ(Sheets({"--roster", list, "--record", "-"}).exitCode, 2);  // no 题目编号

  // --force is needed because `out` already holds the first run's files. With --same-set every
  // pupil's set is the --set value, 9, while their numbers still run 9, 10, 11.
  run = Sheets({"--roster", list, "--out", out, "--seed", "12", "--set", "9", "--class",
                "四(3)班", "--same-set", "--force"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  record = RecordIn(out);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->key.sameSet);
  for (const marks::RecordPupil& pupil : record->pupils) {
    EXPECT_EQ(pupil.set, 9u) << pupil.name;
  }

  // A list of two classes: a record in each class's folder, each pupil keeping their place's set.
  const QString two = Write(QStringLiteral("two.txt"), "四(1)班\t甲\n四(2)班\t乙\n四(1)班\t丙\n");
  const QString classes = dir.filePath(QStringLiteral("classes"));
  run = Sheets({"--roster", two, "--out", classes, "--seed", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const auto first = RecordIn(classes + QStringLiteral("/四(1)班"));
  const auto second = RecordIn(classes + QStringLiteral("/四(2)班"));
  ASSERT_TRUE(first && second);
  // In a mixed list, numbers count within the folder but sets count over the whole list: 丙 is
  // second in 四(1)班, so number 2, but third in the list, so set 3; 乙 is number 1 with set 2.
  EXPECT_EQ(first->pupils,
            (std::vector<marks::RecordPupil>{{1, "甲", 1}, {2, "丙", 3}}));
  EXPECT_EQ(second->pupils, (std::vector<marks::RecordPupil>{{1, "乙", 2}}));
  // The key's set is 2, the set of that class's first pupil, and not 1.
  EXPECT_EQ(second->key, (marks::RunKey{"四(2)班", 3, 2, false}));
  // A record written to standard output can describe only one class, so a mixed list is refused
  // with exit 2.
  const ProcessResult several = Sheets({"--roster", two, "--record", "-", "--seed", "3"});
  EXPECT_EQ(several.exitCode, 2);
  EXPECT_TRUE(several.err.contains("--record takes a list of one class")) << several.err.toStdString();

  // The record goes into the database as a run, ready for marking.
  const ProcessResult taken =
      Sheets({"--marks-import", db, "--marks-file", classes + QStringLiteral("/四(1)班/出题记录.json")});
  ASSERT_EQ(taken.exitCode, 0) << taken.err.toStdString();
  const marks::MarksFile exported =
      FileOf(Sheets({"--marks-export", db, "--marks-file", "-", "--class", "四(1)班"}));
  ASSERT_EQ(exported.runs.size(), 1u);
  EXPECT_EQ(exported.runs[0], *first);
}

TEST_F(MarksCommand, ImportMergesByTheLaterMarkAndExportGivesItBack) {
  marks::RunRecord run;
  run.key = {"四(2)班", 5, 1, false};
  run.date = "2026-12-01";
  run.program = "Tessorin 1.00";
  // Two pupils numbered from set 1; `mark` looks a pupil up by 1-based place and copies their
  // number, name and set into the PageMark. The other fields stay fixed, so marks differ only in
  // page, wrong items and time.
  run.pupils = marks::NumberedPupils({"王日生", "李四"}, 1, false);
  const auto mark = [&](int pupil, int page, std::vector<int> wrong, const char* when) {
    const marks::RecordPupil& who = run.pupils[static_cast<std::size_t>(pupil - 1)];
    return marks::PageMark{run.key, who.number, who.name, who.set, page, false, 125,
                           std::move(wrong), when};
  };
  const QString desk = Write(QStringLiteral("desk.json"),
                             QByteArray::fromStdString(marks::MarksFileText(
                                 {{run},
                                  {mark(1, 5, {3, 7}, "2026-12-02T08:00:00.000Z"),
                                   mark(2, 5, {}, "2026-12-02T08:00:00.000Z")}})));
  const QString phone = Write(QStringLiteral("phone.json"),
                              QByteArray::fromStdString(marks::MarksFileText(
                                  {{run},
                                   {mark(1, 5, {12}, "2026-12-02T09:00:00.000Z"),
                                    mark(2, 5, {1}, "2026-12-02T07:00:00.000Z"),
                                    mark(2, 6, {34}, "2026-12-03T07:00:00.000Z")}})));
  // The desk file has two new marks, so 2 are added.
  ProcessResult result = Sheets({"--marks-import", db, "--marks-file", desk});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, "1 runs; marks: 2 added, 0 replaced, 0 kept\n");
  // The phone's pupil 1 page 5 at 09:00 is later than the desk's 08:00 and replaces it. Its pupil
  // 2 page 5 at 07:00 is earlier, so the 08:00 mark is kept. Pupil 2 page 6 is new, giving 1
  // added, 1 replaced and 1 kept.
  result = Sheets({"--marks-import", db, "--marks-file", phone});
  EXPECT_EQ(result.out, "1 runs; marks: 1 added, 1 replaced, 1 kept\n");
  // Importing the same file again finds no mark later than the stored ones, so all 3 are kept.
  result = Sheets({"--marks-import", db, "--marks-file", phone});
  EXPECT_EQ(result.out, "1 runs; marks: 0 added, 0 replaced, 3 kept\n");

  const QString back = dir.filePath(QStringLiteral("back.json"));
  ASSERT_EQ(Sheets({"--marks-export", db, "--marks-file", back}).exitCode, 0);
  const marks::MarksReading reading = marks::ReadMarksFile(ReadFile(back).toStdString());
  ASSERT_TRUE(reading.file);
  // The run came in twice but is exported once.
  EXPECT_EQ(reading.file->runs, std::vector<marks::RunRecord>{run});
  // The class report of those marks: one A4 page naming the class and every kind.
  const QString report = dir.filePath(QStringLiteral("report.pdf"));
  result = Sheets({"--marks-report", db, "--class", "四(2)班", "--pdf", report});
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  const ProcessResult info = tessorin::testing::RunProcess(QStringLiteral("pdfinfo"), {report});
  EXPECT_TRUE(info.out.contains("Pages:           1")) << info.out.toStdString();
  const QString words = QString::fromUtf8(
      tessorin::testing::RunProcess(QStringLiteral("pdftotext"), {report, QStringLiteral("-")}).out);
  for (const QString& word : {QStringLiteral("四(2)班"), QStringLiteral("整十数乘整十数"),
                              QStringLiteral("有余数的除法"), QStringLiteral("王日生")}) {
    EXPECT_TRUE(words.contains(word)) << word.toStdString();
  }
  // A class with no marks is refused with exit 2, and no report file is left behind.
  result = Sheets({"--marks-report", db, "--class", "四(9)班", "--pdf", report + ".2"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_TRUE(result.err.contains("no marks of class 四(9)班")) << result.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(report + ".2"));

  // Merging the exported marks with nothing and comparing them with the three winners shows what
  // the database kept: pupil 1's 09:00 page 5, pupil 2's 08:00 page 5 with no wrong items, and
  // pupil 2's page 6.
  std::vector<marks::PageMark> got = reading.file->marks;
  marks::MergeMarks(got, {});
  EXPECT_EQ(got, (std::vector<marks::PageMark>{mark(1, 5, {12}, "2026-12-02T09:00:00.000Z"),
                                               mark(2, 5, {}, "2026-12-02T08:00:00.000Z"),
                                               mark(2, 6, {34}, "2026-12-03T07:00:00.000Z")}));
}

// Every refused file must give exit 2 and one line of stderr, and must leave the database
// uncreated.
TEST_F(MarksCommand, ABadFileIsOneLineAndTouchesNoDatabase) {
  const QString good = Write(QStringLiteral("good.json"),
                             QByteArray::fromStdString(marks::MarksFileText({})));
  const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
  // A named pipe would block a reader, so it has to be refused as not being a regular file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString huge = dir.filePath(QStringLiteral("huge.json"));
  {
    QFile file(huge);
    // Resizing to 65 << 20 bytes, 65 MiB, leaves a sparse file that is refused for its size.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(65 << 20));  // sparse
  }
  const struct {
    QString file;
    const char* said;
  } cases[] = {
      {Write(QStringLiteral("cut.json"), R"({"format":"tessorin-marks","version":1,"runs":[)"),
       "damaged"},
      {Write(QStringLiteral("newer.json"), R"({"format":"tessorin-marks","version":3})"),
       "newer Tessorin"},
      {Write(QStringLiteral("other.json"), R"({"name":"x"})"), "not a Tessorin marks file"},
      {Write(QStringLiteral("bad.json"),
             R"({"format":"tessorin-marks","version":1,"runs":[],"marks":[{"page":99}]})"),
       "missing or wrong entry"},
      {Write(QStringLiteral("deep.json"), QByteArray(1 << 20, '[')), "damaged"},
      {fifo, "not a file"},
      {huge, "too large"},
      {dir.path(), "not a file"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = Sheets({"--marks-import", db, "--marks-file", c.file});
    EXPECT_EQ(result.exitCode, 2) << c.file.toStdString();
    EXPECT_TRUE(result.err.contains(c.said)) << result.err.toStdString();
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db)) << c.file.toStdString();
  }
  // A database of another program, or of a newer Tessorin, is said and left as it was.
  const QString notes = Write(QStringLiteral("notes.sqlite"), QByteArray(2048, 'n'));
  const ProcessResult refused = Sheets({"--marks-import", notes, "--marks-file", good});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("cannot open the marks database")) << refused.err.toStdString();
  EXPECT_EQ(ReadFile(notes), QByteArray(2048, 'n'));
  // cases[1] is the newer-version file. The extra environment runs the command in a Chinese
  // locale, where the same message comes out translated.
  const ProcessResult chinese =
      Sheets({"--marks-import", db, "--marks-file", cases[1].file},
             {"LANG=zh_CN.UTF-8", "LC_ALL=zh_CN.UTF-8", "LANGUAGE=zh_CN"});
  EXPECT_TRUE(QString::fromUtf8(chinese.err).contains(QStringLiteral("更新版本的 Tessorin")))
      << chinese.err.toStdString();
}

// The two devices mark disjoint pages, 1-10 and 11-20 through `page + 10 * device`, for 40 pupils
// each. No mark overlaps, so each import adds all 400 and the database must end with 800.
TEST_F(MarksCommand, TwoImportsAtOnceLoseNothing) {
  std::vector<QString> files;
  for (int device = 0; device < 2; ++device) {
    marks::MarksFile file;
    for (int pupil = 1; pupil <= 40; ++pupil) {
      for (int page = 1; page <= 10; ++page) {
        file.marks.push_back({{"四(2)班", 5, 1, false}, pupil, "学生" + std::to_string(pupil),
                              static_cast<std::uint64_t>(pupil), page + 10 * device, false,
                              std::nullopt, {page}, "2026-12-02T09:00:00.000Z"});
      }
    }
    files.push_back(Write(QStringLiteral("device%1.json").arg(device),
                          QByteArray::fromStdString(marks::MarksFileText(file))));
  }
  // Each thread writes only its own element, and the elements are read only after both joins.
  ProcessResult results[2];
  std::thread a([&] { results[0] = Sheets({"--marks-import", db, "--marks-file", files[0]}); });
  std::thread b([&] { results[1] = Sheets({"--marks-import", db, "--marks-file", files[1]}); });
  a.join();
  b.join();
  for (const ProcessResult& result : results) {
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "0 runs; marks: 400 added, 0 replaced, 0 kept\n");
  }
  EXPECT_EQ(FileOf(Sheets({"--marks-export", db, "--marks-file", "-"})).marks.size(), 800u);
}

}  // namespace

// A QCoreApplication is made before the tests run.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
