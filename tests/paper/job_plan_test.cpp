// What a print of part of a job sends: its pages, sheets and pupils, copies counted, and a range
// outside the job refused rather than cut short. The plans are laid out by the real painter.
#include <gtest/gtest.h>

#include "paper/plan/job_plan.h"
#include "paper/print_sets.h"

namespace tessorin::paper {
namespace {

std::vector<PaperSet> TwoPupils() {
  return BuildPaperSets(5, 1,
                        {{QStringLiteral("四(2)班"), QStringLiteral("张三")},
                         {QStringLiteral("四(2)班"), QStringLiteral("李四")}});
}

TEST(PlanJob, PlacesEachPupilsPiecesInJobOrder) {
  const JobPlan plan = PlanJob(TwoPupils(), false, {Parts::Both, true, {}});
  ASSERT_EQ(plan.pieces.size(), 4U);  // both pupils' problems, then both keys
  EXPECT_EQ(plan.pieces[0].set, 0U);
  EXPECT_EQ(plan.pieces[1].set, 1U);
  EXPECT_EQ(plan.pieces[2].parts, Parts::Answers);
  EXPECT_EQ(plan.pieces[1].firstPage, plan.pieces[0].firstPage + plan.pieces[0].pages);
  EXPECT_EQ(plan.pieces[3].firstPage + plan.pieces[3].pages - 1, plan.pages);
}

struct RangeCase {
  const char* what;
  bool keysAtEnd;
  bool twoSided;
  int first, last, copies;
  int pupils, pages, allSheets;
  bool problems, answers;
};

TEST(CountSent, CountsWhatARangeSends) {
  // Keys after each pupil: 张三 1-34 (problems 1-20), 李四 35-68 (problems 35-54).
  for (const RangeCase& c : {
           RangeCase{"whole job", false, false, 1, 68, 1, 2, 68, 68, true, true},
           RangeCase{"two copies", false, false, 1, 68, 2, 2, 68, 136, true, true},
           RangeCase{"one pupil's problems", false, false, 35, 54, 1, 1, 20, 20, true, false},
           RangeCase{"one pupil's key", false, false, 55, 60, 1, 1, 6, 6, false, true},
           RangeCase{"across two pupils", false, false, 30, 40, 1, 2, 11, 11, true, true},
           RangeCase{"two-sided from an even page", false, true, 2, 5, 1, 1, 6, 3, true, false},
           RangeCase{"two-sided, odd pages, copies", false, true, 1, 5, 3, 1, 6, 9, true, false},
           RangeCase{"keys at the end", true, false, 41, 68, 1, 2, 28, 28, false, true},
       }) {
    SCOPED_TRACE(c.what);
    const JobPlan plan = PlanJob(TwoPupils(), c.twoSided, {Parts::Both, c.keysAtEnd, {}});
    ASSERT_EQ(plan.pages, 68);
    const auto sent = CountSent(plan, c.first, c.last, c.twoSided, c.copies);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->pupils, c.pupils);
    EXPECT_EQ(sent->pages, c.pages);
    EXPECT_EQ(sent->AllSheets(), c.allSheets);
    EXPECT_EQ(sent->AllPages(), c.pages * c.copies);
    EXPECT_EQ(sent->problems, c.problems);
    EXPECT_EQ(sent->answers, c.answers);
  }
}

TEST(CountSent, RefusesARangeNotWithinTheJob) {
  const JobPlan plan = PlanJob(TwoPupils(), false);
  for (const auto& [first, last] :
       {std::pair{69, 80}, std::pair{60, 80}, std::pair{0, 5}, std::pair{10, 9}}) {
    EXPECT_FALSE(CountSent(plan, first, last, false, 1).has_value()) << first << "-" << last;
  }
}

}  // namespace
}  // namespace tessorin::paper
