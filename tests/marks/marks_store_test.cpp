// The marks database as the windows and the command use it: kept across openings, refused and
// left untouched when it is not ours or is newer, merged by the later mark, and safe with two
// writers at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <thread>

#include "marks/rules/class_figures.h"
#include "marks/rules/marks_file.h"
#include "marks/store/marks_store.h"
#include "support/test_files.h"

namespace tessorin::marks {
namespace {

using testing::ReadFile;
using testing::WriteFile;

RunRecord ClassRun(int pupils) {
  RunRecord run;
  run.key = {"四(2)班", 77, 1, false};
  run.firstPage = 1;
  run.lastPage = 40;
  run.date = "2026-12-14";
  run.program = "tessorin-sheets 1.00";
  std::vector<std::string> names;
  for (int i = 1; i <= pupils; ++i) {
    names.push_back("学生" + std::to_string(i));
  }
  run.pupils = NumberedPupils(names, 1, false);
  return run;
}

PageMark MarkOf(const RunRecord& run, int pupil, int page, std::vector<int> wrong,
                std::string marked = "2026-12-14T08:00:00.000Z") {
  const RecordPupil& who = run.pupils.at(static_cast<std::size_t>(pupil - 1));
  return {run.key, who.number, who.name, who.set, page, false, 300, std::move(wrong),
          std::move(marked)};
}

// How many of pupil 1's problems on page 5 the database keeps as divisions with remainder.
int KeptRemainders(const QString& path) {
  const QString connection = QStringLiteral("reader");
  int count = -1;
  {
    QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    reader.setDatabaseName(path);
    QSqlQuery query(reader);
    if (reader.open() &&
        query.exec(QStringLiteral(
            "SELECT sum(m.kind = 4) FROM marks m JOIN pages g ON g.id = m.page_id"
            " JOIN pupils p ON p.id = g.pupil_id WHERE p.number = 1 AND g.page = 5")) &&
        query.next()) {
      count = query.value(0).toInt();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return count;
}

class MarksStoreTest : public ::testing::Test {
protected:
  QTemporaryDir folder;
  QString path = folder.filePath(QStringLiteral("marks.sqlite"));

  std::unique_ptr<MarksStore> Open() {
    StoreFault fault{};
    QString detail;
    auto store = MarksStore::Open(path, fault, &detail);
    EXPECT_TRUE(store) << detail.toStdString();
    return store;
  }
};

TEST_F(MarksStoreTest, KeepsRunsAndMarksAcrossOpenings) {
  const RunRecord run = ClassRun(3);
  {
    auto store = Open();
    ASSERT_TRUE(store->AddRun(run));
    ASSERT_TRUE(store->AddRun(run));  // kept once
    ASSERT_TRUE(store->SaveMark(MarkOf(run, 2, 5, {3, 31})));
    PageMark absent = MarkOf(run, 3, 5, {});
    absent.absent = true;
    absent.seconds.reset();
    ASSERT_TRUE(store->SaveMark(absent));
    // A correction replaces the mark at its place.
    ASSERT_TRUE(store->SaveMark(MarkOf(run, 2, 5, {7}, "2026-12-14T09:00:00.000Z")));
  }
  auto store = Open();
  ASSERT_EQ(store->Runs().size(), 1u);
  EXPECT_EQ(store->Runs()[0], run);
  EXPECT_EQ(store->Classes(), std::vector<std::string>{"四(2)班"});
  const std::vector<PageMark> marks = store->ClassMarks("四(2)班");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0], MarkOf(run, 2, 5, {7}, "2026-12-14T09:00:00.000Z"));
  EXPECT_TRUE(marks[1].absent);
  EXPECT_FALSE(marks[1].seconds);
  // Every problem is kept with its kind, right or wrong.
  QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("r"));
  reader.setDatabaseName(path);
  ASSERT_TRUE(reader.open());
  QSqlQuery count(reader);
  ASSERT_TRUE(count.exec(QStringLiteral(
      "SELECT count(*), sum(wrong), sum(kind = 0) FROM marks")) && count.next());
  EXPECT_EQ(count.value(0).toInt(), 34);
  EXPECT_EQ(count.value(1).toInt(), 1);
  EXPECT_EQ(count.value(2).toInt(), 5);
}

TEST_F(MarksStoreTest, LeavesAFileItCannotUseAsItWas) {
  const auto sqlite = [&](const QString& statement) {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), statement);
    other.setDatabaseName(path);
    EXPECT_TRUE(other.open());
    QSqlQuery(other).exec(statement);
    other.close();
  };
  {
    auto store = Open();
    ASSERT_TRUE(store->AddRun(ClassRun(1)));
  }
  sqlite(QStringLiteral("PRAGMA user_version = 3"));
  const QByteArray newer = ReadFile(path);
  const QString other = folder.filePath(QStringLiteral("other.sqlite"));
  const QString garbage = folder.filePath(QStringLiteral("garbage.sqlite"));
  ASSERT_TRUE(WriteFile(garbage, QByteArray(4096, 'x')));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("o"));
    db.setDatabaseName(other);
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
  }
  const QByteArray otherBytes = ReadFile(other);
  const struct {
    QString path;
    StoreFault fault;
  } cases[] = {
      {path, StoreFault::kNewer},
      {other, StoreFault::kNotOurs},
      {garbage, StoreFault::kCannotOpen},
      {folder.path(), StoreFault::kCannotOpen},
      {folder.filePath(QStringLiteral("missing/marks.sqlite")), StoreFault::kCannotOpen},
  };
  for (const auto& c : cases) {
    StoreFault fault{};
    EXPECT_FALSE(MarksStore::Open(c.path, fault)) << c.path.toStdString();
    EXPECT_EQ(fault, c.fault) << c.path.toStdString();
  }
  EXPECT_EQ(ReadFile(path), newer);
  EXPECT_EQ(ReadFile(other), otherBytes);
  EXPECT_EQ(ReadFile(garbage), QByteArray(4096, 'x'));
  EXPECT_TRUE(ChineseStoreFault(StoreFault::kNewer, path).contains(QStringLiteral("更新版本")));
}

TEST_F(MarksStoreTest, ImportKeepsTheLaterMarkAndRepeatsToNothing) {
  const RunRecord run = ClassRun(2);
  auto store = Open();
  ASSERT_TRUE(store->SaveMark(MarkOf(run, 1, 5, {1}, "2026-12-14T09:00:00.000Z")));
  ASSERT_TRUE(store->SaveMark(MarkOf(run, 1, 6, {1}, "2026-12-14T09:00:00.000Z")));
  const MarksFile phone{{run},
                        {MarkOf(run, 1, 5, {2}, "2026-12-14T08:00:00.000Z"),
                         MarkOf(run, 1, 6, {3}, "2026-12-14T10:00:00.000Z"),
                         MarkOf(run, 2, 6, {4}, "2026-12-14T10:00:00.000Z")}};
  const auto count = store->Import(phone);
  ASSERT_TRUE(count);
  EXPECT_EQ(count->added, 1u);
  EXPECT_EQ(count->replaced, 1u);
  EXPECT_EQ(count->kept, 1u);
  std::vector<PageMark> expected = {MarkOf(run, 1, 5, {1}, "2026-12-14T09:00:00.000Z")};
  MergeMarks(expected, {MarkOf(run, 1, 6, {3}, "2026-12-14T10:00:00.000Z"),
                        MarkOf(run, 2, 6, {4}, "2026-12-14T10:00:00.000Z")});
  std::vector<PageMark> kept = store->ClassMarks("四(2)班");
  MergeMarks(kept, {});  // the same order as the expected list
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(store->Import(phone)->kept, 3u);
  // What the store exports reads back as the same marks.
  const MarksReading again = ReadMarksFile(MarksFileText(store->Export()));
  ASSERT_TRUE(again.file);
  EXPECT_EQ(again.file->marks.size(), 3u);
  EXPECT_EQ(again.file->runs.at(0), run);
}

TEST_F(MarksStoreTest, AnAimedRunKeepsItsWeightsAndItsPagesKinds) {
  RunRecord run = ClassRun(2);
  run.pupils[0].aim = SetAim{{60, 60, 60, 60, 760}, "2026-12-10"};
  auto store = Open();
  ASSERT_TRUE(store->AddRun(run));
  ASSERT_TRUE(store->SaveMark(MarkOf(run, 1, 5, {1, 2})));
  ASSERT_TRUE(store->SaveMark(MarkOf(run, 2, 5, {1, 2})));
  EXPECT_EQ(store->Runs().at(0), run);
  std::vector<PageMark> marks = store->ClassMarks("四(2)班");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].aim, run.pupils[0].aim->weights);
  EXPECT_FALSE(marks[1].aim);
  // The aimed page's problems 1 and 2 are of its first group's kind; the normal page's are tens.
  const PageGroups groups = GroupsOfPage(77, 1, run.pupils[0].aim->weights, 5);
  EXPECT_EQ(KindsOnPage(marks[0])[static_cast<std::size_t>(groups[0])].wrong, 2);
  EXPECT_EQ(KindsOnPage(marks[1])[0].wrong, 2);
  EXPECT_EQ(KeptRemainders(path), ProblemsOfKind(ProblemKind::RemainderQuotient, groups));

  // The weights travel in a marks file, and each mark of the aimed set takes them back.
  const std::string text = MarksFileText(store->Export());
  EXPECT_NE(text.find(R"("version":2)"), std::string::npos);
  const MarksReading again = ReadMarksFile(text);
  ASSERT_TRUE(again.file);
  EXPECT_EQ(again.file->runs.at(0), run);
  std::vector<PageMark> read = again.file->marks;
  MergeMarks(read, {});
  MergeMarks(marks, {});
  EXPECT_EQ(read, marks);

  // The same class, 题目编号 and first set with normal sets is another run: refused, not mixed.
  EXPECT_FALSE(store->AddRun(ClassRun(2)));
  EXPECT_TRUE(store->LastError().contains(QStringLiteral("按错题练习"))) << store->LastError().toStdString();
}

TEST_F(MarksStoreTest, MarksKeptBeforeTheirRunsRecordTakeTheKindsItsAimsGive) {
  RunRecord run = ClassRun(1);
  run.pupils[0].aim = SetAim{{60, 60, 60, 60, 760}, "2026-12-10"};
  const PageGroups aimed = GroupsOfPage(77, 1, run.pupils[0].aim->weights, 5);
  const int remainders = ProblemsOfKind(ProblemKind::RemainderQuotient, aimed);
  ASSERT_NE(remainders, ProblemsOfKind(ProblemKind::RemainderQuotient, kNormalGroups));
  {
    auto store = Open();
    ASSERT_TRUE(store->SaveMark(MarkOf(run, 1, 5, {1, 2})));  // marked before the record came
    ASSERT_TRUE(store->AddRun(run));
    EXPECT_EQ(store->ClassMarks("四(2)班").at(0).aim, run.pupils[0].aim->weights);
  }
  EXPECT_EQ(KeptRemainders(path), remainders);
}

TEST_F(MarksStoreTest, ADatabaseOfTheFirstVersionIsBroughtUpToDate) {
  const RunRecord run = ClassRun(2);
  {
    auto store = Open();
    ASSERT_TRUE(store->AddRun(run));
    ASSERT_TRUE(store->SaveMark(MarkOf(run, 1, 5, {3})));
  }
  {
    // As the first version left it: no weights with the sets.
    QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
    old.setDatabaseName(path);
    ASSERT_TRUE(old.open());
    QSqlQuery query(old);
    for (const char* statement : {"ALTER TABLE sets DROP COLUMN aim_from",
                                  "ALTER TABLE sets DROP COLUMN aim", "PRAGMA user_version = 1"}) {
      ASSERT_TRUE(query.exec(QString::fromUtf8(statement))) << statement;
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("v1"));
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Runs().at(0), run);
  EXPECT_EQ(store->ClassMarks("四(2)班").at(0), MarkOf(run, 1, 5, {3}));
  RunRecord aimed = ClassRun(1);
  aimed.key.seed = 78;
  aimed.pupils[0].aim = SetAim{{200, 200, 200, 200, 200}, "2026-12-10"};
  ASSERT_TRUE(store->AddRun(aimed));
  EXPECT_EQ(store->Runs("四(2)班").back(), aimed);
}

TEST_F(MarksStoreTest, TwoWritersAtOnceLoseNothing) {
  const RunRecord run = ClassRun(40);
  ASSERT_TRUE(Open()->AddRun(run));
  const auto markHalf = [&](int firstPupil) {
    StoreFault fault{};
    auto store = MarksStore::Open(path, fault);
    ASSERT_TRUE(store);
    for (int page = 1; page <= 5; ++page) {
      for (int pupil = firstPupil; pupil <= 40; pupil += 2) {
        ASSERT_TRUE(store->SaveMark(MarkOf(run, pupil, page, {pupil % 34 + 1})))
            << store->LastError().toStdString();
      }
    }
  };
  std::thread odd(markHalf, 1);
  std::thread even(markHalf, 2);
  odd.join();
  even.join();
  const std::vector<PageMark> marks = Open()->ClassMarks("四(2)班");
  ASSERT_EQ(marks.size(), 200u);
  for (const PageMark& mark : marks) {
    EXPECT_EQ(mark.wrong, std::vector<int>{mark.pupil % 34 + 1});
  }
}

}  // namespace
}  // namespace tessorin::marks

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
