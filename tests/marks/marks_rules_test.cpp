// The rules every front end shares: the kind of each problem, the run record, the marks file
// and its merge, and the figures drawn from marks.
#include <gtest/gtest.h>

#include <string>

#include "marks/rules/class_figures.h"
#include "marks/rules/marks_file.h"
#include "marks/rules/problem_kinds.h"
#include "marks/rules/run_record.h"

namespace tessorin::marks {
namespace {

// Builds the run every test here shares; its pupil names, one with quotes and one long, check that
// escaping survives the record text.
RunRecord SampleRun() {
  RunRecord run;
  run.key = {"四(2)班", 2024, 3, false};
  run.firstPage = 5;
  run.lastPage = 7;
  run.part = "both";
  run.date = "2026-12-14";
  run.program = "tessorin-sheets 1.00";
  // With false the sets count on from 3, so the third pupil gets set 5 (checked at 184); with true
  // every pupil gets the given set (checked at 188).
  run.pupils = NumberedPupils({"王日生", "买买提江·阿不都热合曼", "Tom \"T\" Smith"}, 3, false);
  return run;
}

// Makes a mark for pupil number `pupil`, named "p" plus that number, with 90 seconds, under
// SampleRun's key so every mark belongs to that run.
PageMark Mark(int pupil, int page, std::vector<int> wrong, std::string marked,
              bool absent = false) {
  return {SampleRun().key, pupil, "p" + std::to_string(pupil), 2, page, absent, 90,
          std::move(wrong), std::move(marked)};
}

// Writes each position's kind as a digit: 5 of kind 0, 10 of kind 1, 5 each of kinds 2 to 4, then
// positions 31 to 34 take kinds 1 to 4 again, making 34.
TEST(ProblemKinds, EveryPageHoldsTheGroupsInTheirOrder) {
  std::string kinds;
  for (int position = 1; position <= kProblemsPerPage; ++position) {
    kinds += static_cast<char>('0' + static_cast<int>(KindAt(position)));
  }
  EXPECT_EQ(kinds, "0000011111111112222233333444441234");
  int total = 0;
  // Each kind's count must match its digits in the layout (kind 1 has 11, kinds 2 to 4 have 6
  // each), and the counts must add up to a page.
  for (const ProblemKind kind : kAllKinds) {
    total += ProblemsOfKind(kind);
    EXPECT_EQ(ProblemsOfKind(kind),
              static_cast<int>(std::count(kinds.begin(), kinds.end(),
                                          static_cast<char>('0' + static_cast<int>(kind)))));
  }
  EXPECT_EQ(total, kProblemsPerPage);
  EXPECT_EQ(KindName(ProblemKind::RemainderQuotient), "有余数的除法");
}

TEST(RunRecordFile, RoundTripsAndNumbersEachPupilsSet) {
  const RunRecord run = SampleRun();
  EXPECT_EQ(run.pupils[2].set, 5u);
  const RecordReading read = ReadRunRecord(RunRecordText(run));
  ASSERT_TRUE(read.record);
  EXPECT_EQ(*read.record, run);
  for (const RecordPupil& pupil : NumberedPupils({"a", "b"}, 7, true)) {
    EXPECT_EQ(pupil.set, 7u);
  }
}

// Each broken text must give no record and exactly the fault listed, so the order of checks inside
// the reader matters.
TEST(RunRecordFile, RefusesWhatItDidNotWrite) {
  std::string text = RunRecordText(SampleRun());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  const struct {
    std::string text;
    FileFault fault;
  } cases[] = {
      {"", FileFault::kNotJson},
      {text.substr(0, text.size() / 2), FileFault::kNotJson},
      {std::string(100000, '[') + std::string(100000, ']'), FileFault::kNotJson},
      {"[1,2]", FileFault::kNotOurs},
      {R"({"format":"tessorin-marks","version":1})", FileFault::kNotOurs},
      {replaced("\"version\":1", "\"version\":3"), FileFault::kNewerVersion},
      // A newer record may hold fields this one lacks: it is still said to be newer.
      {replaced("\"version\":1", "\"version\":3,\"teacher\":{\"x\":[1]}"),
       FileFault::kNewerVersion},
      {replaced("\"version\":1", "\"version\":1,\"teacher\":\"x\""), FileFault::kBadEntry},
      {replaced("\"set\":3}", "\"set\":3,\"pad\":[[],[],[]]}"), FileFault::kBadEntry},
      {replaced("\"seed\":2024", "\"seed\":-1"), FileFault::kBadEntry},
      {replaced("\"seed\":2024", "\"seed\":\"2024\""), FileFault::kBadEntry},
      {replaced("\"firstPage\":5", "\"firstPage\":41"), FileFault::kBadEntry},
      {replaced("\"number\":2", "\"number\":3"), FileFault::kBadEntry},  // numbers run on by one
      {replaced("王日生", "\xff\xfe"), FileFault::kNotJson},
      {replaced("王日生", std::string(500, 'x')), FileFault::kBadEntry},
      {std::string(9 << 20, ' '), FileFault::kTooLarge},
  };
  // Messages show just the first 80 characters, since some cases run to megabytes.
  for (const auto& c : cases) {
    const RecordReading read = ReadRunRecord(c.text);
    EXPECT_FALSE(read.record) << c.text.substr(0, 80);
    EXPECT_EQ(read.fault, c.fault) << c.text.substr(0, 80);
  }
  EXPECT_EQ(ChineseFileFault(FileFault::kNewerVersion, "批改记录"),
            "批改记录是更新版本的 Tessorin 写的，请先更新本程序。");
}

// Accepts spaces, commas, the Chinese comma, the enumeration comma and full-width digits, and
// returns the positions sorted with duplicates dropped; empty input gives an empty list, while 0,
// 35 and anything not a whole number give nothing.
TEST(TypedPositions, ReadsWhatATeacherTypes) {
  EXPECT_EQ(TypedPositions("3 7 12"), (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(TypedPositions(" 12,3，7、3 "), (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(TypedPositions("３４"), (std::vector<int>{34}));
  EXPECT_EQ(TypedPositions(""), (std::vector<int>{}));
  for (const char* bad : {"0", "35", "3a", "-1", "99999999999999", "3.5"}) {
    EXPECT_FALSE(TypedPositions(bad)) << bad;
  }
}

// The second mark has no seconds and a name with quotes and a tab, so both an absent optional and
// escaping must round-trip.
TEST(MarksFileMerge, RoundTripsAndKeepsTheLaterMarkAtEachPlace) {
  MarksFile file{{SampleRun()},
                 {Mark(1, 5, {3, 7}, "2026-12-14T08:00:00.000Z"),
                  Mark(2, 5, {}, "2026-12-14T08:01:00.000Z", true)}};
  file.marks[1].seconds.reset();
  file.marks[1].name = "Tom \"T\" Smith\t";
  const MarksReading read = ReadMarksFile(MarksFileText(file));
  ASSERT_TRUE(read.file);
  EXPECT_EQ(read.file->runs, file.runs);
  EXPECT_EQ(read.file->marks, file.marks);

  // The merge matches marks by pupil and page and keeps the later timestamp, compared to the
  // millisecond.
  std::vector<PageMark> desk = {Mark(1, 5, {3}, "2026-12-14T09:00:00.000Z"),
                                Mark(1, 6, {1}, "2026-12-14T09:00:00.000Z")};
  const std::vector<PageMark> phone = {Mark(1, 5, {4}, "2026-12-14T08:59:59.999Z"),
                                       Mark(1, 6, {2}, "2026-12-14T10:00:00.000Z"),
                                       Mark(3, 6, {}, "2026-12-14T07:00:00.000Z")};
  // Pupil 1 page 5: desk at 09:00 beats phone at 08:59:59.999, so kept; page 6: phone at 10:00
  // wins, so replaced; pupil 3 page 6 is new, so added at the end.
  const MergeCount count = MergeMarks(desk, phone);
  EXPECT_EQ(count.added, 1u);
  EXPECT_EQ(count.replaced, 1u);
  EXPECT_EQ(count.kept, 1u);
  ASSERT_EQ(desk.size(), 3u);
  EXPECT_EQ(desk[0].wrong, std::vector<int>{3});  // the desk's was later
  EXPECT_EQ(desk[1].wrong, std::vector<int>{2});  // the phone's was later
  // The same file again changes nothing.
  const std::vector<PageMark> before = desk;
  // Equal timestamps count as kept, so merging the same marks twice leaves the desk unchanged.
  EXPECT_EQ(MergeMarks(desk, phone).kept, 3u);
  EXPECT_EQ(desk, before);
}

// One bad field in any mark makes the whole file unreadable, rather than dropping just that mark.
TEST(MarksFileMerge, RefusesABadMarkWhole) {
  const MarksFile file{{SampleRun()}, {Mark(1, 5, {3}, "2026-12-14T08:00:00.000Z")}};
  const std::string text = MarksFileText(file);
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"\"wrong\":[3]", "\"wrong\":[35]"},
           {"\"wrong\":[3]", "\"wrong\":[\"3\"]"},
           {"\"absent\":false", "\"absent\":true"},  // absent, yet one wrong
           {"\"page\":5", "\"page\":0"},
           {"2026-12-14T08:00:00.000Z", "yesterday"},
           {"\"seconds\":90", "\"seconds\":-5"},
           {"\"version\":1", "\"version\":7"},
           {"\"marks\":[", "\"marks\":[[],"},  // only marks in the marks
           {"\"wrong\":[3]", "\"wrong\":[3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,"
                            "3,3,3,3,3,3,3]"},  // more than a page's problems
           {"\"absent\":false", "\"absent\":false,\"note\":\"x\""}}) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    EXPECT_FALSE(ReadMarksFile(changed).file) << to;
  }
}

TEST(ClassFiguresTest, CountsWhatWasMarked) {
  // Three pupils on two pages; pupil 3 missed page 6.
  const std::vector<PageMark> marks = {
      Mark(1, 5, {1, 2, 6}, "2026-12-14T08:00:00.000Z"),
      Mark(2, 5, {1, 26, 34}, "2026-12-14T08:00:00.000Z"),
      Mark(3, 5, {}, "2026-12-14T08:00:00.000Z"),
      Mark(1, 6, {31}, "2026-12-14T08:00:00.000Z"),
      Mark(2, 6, {1, 2, 3, 4, 5, 31}, "2026-12-14T08:00:00.000Z"),
      Mark(3, 6, {}, "2026-12-14T08:00:00.000Z", true),
  };
  const ClassFigures figures = FiguresOf(marks);
  // Five, not six: pupil 3's absent page 6 is not counted.
  EXPECT_EQ(figures.pagesMarked, 5);
  // Kind 0 is positions 1 to 5: pupil 1 page 5 has 2 wrong, pupil 2 page 5 has 1, pupil 2 page 6
  // has 5, giving 8 of 5 × 5.
  EXPECT_EQ(figures.kinds[0], (Share{2 + 1 + 5, 5 * 5}));
  // Kind 1 includes position 31: position 6 once and 31 twice give 3 of 11 × 5.
  EXPECT_EQ(figures.kinds[1], (Share{1 + 1 + 1, 11 * 5}));
  // Kind 4 includes position 34: pupil 2's 26 and 34 give 2 of 6 × 5.
  EXPECT_EQ(figures.kinds[4], (Share{2, 6 * 5}));
  ASSERT_EQ(figures.pupils.size(), 3u);
  // Pupil 2 comes first, with 9 of 68 wrong, against pupil 1's 4; each page share is that page's
  // wrong count over 34.
  EXPECT_EQ(figures.pupils[0].pupil, 2);  // 9 wrong of 68
  EXPECT_EQ(figures.pupils[0].pages, (std::vector<double>{3.0 / 34, 6.0 / 34}));
  EXPECT_EQ(figures.pupils[2].pupil, 3);
  EXPECT_EQ(figures.pupils[2].absent, 1);
  // The absent page is counted in absent but gives no page share.
  EXPECT_EQ(figures.pupils[2].pages.size(), 1u);
  // Problem 1 of page 5: two of three wrong; problem 31 of page 6: both who handed it in.
  ASSERT_GE(figures.hardest.size(), 2u);
  // Page 6 comes first because 2 of 2 beats page 5's best, 2 of 3.
  EXPECT_EQ(figures.hardest[0].page, 6);
  EXPECT_EQ(figures.hardest[0].position, 31);
  EXPECT_EQ(figures.hardest[0].share, (Share{2, 2}));
  EXPECT_EQ(figures.hardest.size(), 2u);  // problem 1 of page 6 was one wrong of two: not most
  const auto five = std::find_if(figures.hardest.begin(), figures.hardest.end(),
                                 [](const HardProblem& p) { return p.page == 5; });
  ASSERT_NE(five, figures.hardest.end());
  EXPECT_EQ(five->position, 1);
  EXPECT_EQ(five->share, (Share{2, 3}));
}

}  // namespace
}  // namespace tessorin::marks
