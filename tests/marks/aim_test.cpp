// Practice aimed at errors: the weights a share wrong gives, which marks they come from, and
// what the run record keeps of them.
#include <gtest/gtest.h>

#include "marks/rules/aim.h"
#include "marks/rules/run_record.h"

namespace tessorin::marks {
namespace {

KindShares Shares(std::array<std::pair<int, int>, kKindCount> wrongOfAnswered) {
  KindShares shares{};
  for (std::size_t k = 0; k < shares.size(); ++k) {
    shares[k] = {wrongOfAnswered[k].first, wrongOfAnswered[k].second};
  }
  return shares;
}

TEST(AimWeights, TheShareWrongSetsThemAboveAFloor) {
  const struct {
    const char* what;
    KindShares shares;
    std::optional<KindWeights> weights;
  } cases[] = {
      {"no error: a normal set", Shares({{{0, 50}, {0, 110}, {0, 60}, {0, 60}, {0, 60}}}),
       std::nullopt},
      {"nothing marked", KindShares{}, std::nullopt},
      {"only remainders wrong", Shares({{{0, 50}, {0, 110}, {0, 60}, {0, 60}, {6, 60}}}),
       KindWeights{60, 60, 60, 60, 760}},
      {"every kind as often wrong", Shares({{{5, 50}, {11, 110}, {6, 60}, {6, 60}, {6, 60}}}),
       KindWeights{200, 200, 200, 200, 200}},
      // shares 0.1 and 0.3: the free 700 split a quarter and three quarters
      {"two kinds", Shares({{{5, 50}, {0, 110}, {0, 60}, {18, 60}, {0, 60}}}),
       KindWeights{235, 60, 60, 585, 60}},
      // tens were never on the pages marked: they keep their normal weight
      {"a kind never answered", Shares({{{0, 0}, {0, 110}, {0, 60}, {3, 60}, {0, 60}}}),
       KindWeights{167, 60, 60, 653, 60}},
  };
  for (const auto& c : cases) {
    const std::optional<KindWeights> weights = WeightsOfShares(c.shares);
    EXPECT_EQ(weights, c.weights) << c.what;
    if (weights) {
      EXPECT_TRUE(AreKindWeights(*weights)) << c.what;
    }
  }
  // Rounded shares still make a thousand, none below the floor.
  const std::optional<KindWeights> odd =
      WeightsOfShares(Shares({{{1, 7}, {2, 11}, {1, 3}, {5, 13}, {1, 9}}}));
  ASSERT_TRUE(odd);
  EXPECT_TRUE(AreKindWeights(*odd));
}

PageMark Mark(const std::string& name, int page, std::vector<int> wrong, const std::string& day,
              bool absent = false) {
  PageMark mark;
  mark.run = {"四(2)班", 5, 1, false};
  mark.name = name;
  mark.page = page;
  mark.wrong = std::move(wrong);
  mark.absent = absent;
  mark.marked = day + "T08:00:00.000Z";
  return mark;
}

std::string Day(int d) { return "2026-11-" + std::string(d < 10 ? "0" : "") + std::to_string(d); }

TEST(AimWeights, APupilsTenLatestPagesHandedIn) {
  std::vector<PageMark> marks;
  // Two old pages of wrong tens, then ten of wrong remainders, then a page not handed in.
  marks.push_back(Mark("王小明", 1, {1, 2, 3}, Day(1)));
  marks.push_back(Mark("王小明", 2, {4}, Day(2)));
  for (int page = 3; page <= 12; ++page) {
    marks.push_back(Mark("王小明", page, {26, 27}, Day(page)));
  }
  marks.push_back(Mark("王小明", 13, {}, Day(20), true));
  marks.push_back(Mark("李小红", 13, {1, 2, 3, 4, 5}, Day(21)));
  std::reverse(marks.begin(), marks.end());  // any order

  const std::optional<MarksAim> aim = PupilAim(MarksOf(marks, "王小明"));
  ASSERT_TRUE(aim);
  EXPECT_EQ(aim->weights, (KindWeights{60, 60, 60, 60, 760}));
  EXPECT_EQ(aim->lastMarked, Day(12) + "T08:00:00.000Z");

  // A pupil whose marks show no error, and one with none: normal sets.
  EXPECT_FALSE(PupilAim({Mark("张三", 1, {}, Day(3)), Mark("张三", 2, {}, Day(4))}));
  EXPECT_FALSE(PupilAim({}));
  EXPECT_FALSE(PupilAim({Mark("张三", 1, {}, Day(3), true)}));

  // The class: each pupil's latest pages together, the wrong tens weighed with the remainders.
  const std::optional<MarksAim> whole = ClassAim(marks);
  ASSERT_TRUE(whole);
  EXPECT_GT(whole->weights[0], kWeightFloor);
  EXPECT_GT(whole->weights[4], kWeightFloor);
  EXPECT_EQ(whole->weights[1], kWeightFloor);
  EXPECT_EQ(whole->lastMarked, Day(21) + "T08:00:00.000Z");
}

TEST(AimedRecord, KeepsEachPupilsWeights) {
  RunRecord run;
  run.key = {"四(2)班", 77, 4, false};
  run.date = "2026-12-14";
  run.program = "Tessorin 1.00";
  run.pupils = NumberedPupils({"王小明", "李小红"}, 4, false);
  EXPECT_NE(RunRecordText(run).find(R"("version":1)"), std::string::npos);
  EXPECT_EQ(ReadRunRecord(RunRecordText(run)).record, run);

  run.pupils[0].aim = SetAim{{60, 60, 60, 60, 760}, "2026-12-10"};
  const std::string text = RunRecordText(run);
  EXPECT_NE(text.find(R"("version":2)"), std::string::npos);
  EXPECT_EQ(ReadRunRecord(text).record, run);

  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  for (const std::string& bad : {
           replaced("[60,60,60,60,760]", "[60,60,60,60,761]"),   // not a thousand
           replaced("[60,60,60,60,760]", "[0,120,60,60,760]"),   // below the floor
           replaced("[60,60,60,60,760]", "[60,60,60,820]"),      // a kind short
           replaced("[60,60,60,60,760]", "[60,60,60,60,760,0]"),  // one too many
           replaced("\"2026-12-10\"", "\"10 Dec\""),
           replaced(",\"aimFrom\":\"2026-12-10\"", ""),
       }) {
    EXPECT_FALSE(ReadRunRecord(bad).record) << bad;
  }
}

}  // namespace
}  // namespace tessorin::marks
