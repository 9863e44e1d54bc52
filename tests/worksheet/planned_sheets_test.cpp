// Sets whose pages hold other groups than the normal page: the form kept line for line, every
// answer right by its own arithmetic, every group of the kind asked for, and the normal plan the
// normal build itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/sheet_check.h"
#include "support/sheet_text.h"
#include "worksheet/aimed_groups.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin {
namespace {

using testing::Lines;
using testing::sheet_check_detail::ExpectedAnswer;
using testing::sheet_check_detail::Narrow;

SetGroups Every(const PageGroups& page) {
  SetGroups groups;
  groups.fill(page);
  return groups;
}

bool Between(std::int64_t value, std::int64_t lo, std::int64_t hi) {
  return value >= lo && value <= hi;
}

// Whether a problem's own numbers are those of `kind`, either way round: whole tens (110 to 990)
// times whole tens (20 to 90); a three-digit number times 11 to 40; an exact division with a
// one-digit divisor or quotient; one with both of two digits; one with a remainder's blank.
bool OfKind(std::u16string_view problem, ProblemKind kind) {
  std::u16string_view rest;
  const std::int64_t left = testing::sheet_check_detail::LeadingNumber(problem, rest);
  if (rest.empty()) {
    return false;
  }
  const bool times = rest.front() == u'×';
  const std::int64_t right = testing::sheet_check_detail::LeadingNumber(rest.substr(1), rest);
  const auto either = [&](std::int64_t lo1, std::int64_t hi1, std::int64_t lo2, std::int64_t hi2) {
    return (Between(left, lo1, hi1) && Between(right, lo2, hi2)) ||
           (Between(right, lo1, hi1) && Between(left, lo2, hi2));
  };
  const bool blank = rest.find(u'(') != std::u16string_view::npos;
  const std::int64_t quotient = right == 0 ? 0 : left / right;
  switch (kind) {
    case ProblemKind::TensProduct:
      return times && left % 10 == 0 && right % 10 == 0 && either(110, 990, 20, 90);
    case ProblemKind::LongProduct:
      return times && either(100, 999, 11, 40);
    case ProblemKind::ShortQuotient:
      return !times && !blank && (right < 10 || quotient < 10);
    case ProblemKind::LongQuotient:
      return !times && !blank && right >= 10 && quotient >= 10;
    case ProblemKind::RemainderQuotient:
      return !times && blank;
  }
  return false;
}

struct Row {
  std::vector<std::size_t> problemCells;
  std::vector<std::size_t> answerCells;
  ProblemKind kind;  // of every cell, but for the closing row
};

// What is wrong with `sheets` built for `groups`, one line each; empty when sound.
std::vector<std::string> PlannedFaults(const Worksheets& sheets, const SetGroups& groups) {
  std::vector<std::string> faults;
  const std::vector<std::u16string> problems = Lines(sheets.problemsText);
  const std::vector<std::u16string> answers = Lines(sheets.answersText);
  // Every problems page keeps its 16 lines, however many rows its groups take.
  if (problems.size() != 641) {
    return {"problems lines " + std::to_string(problems.size())};
  }
  std::size_t a = 0;  // the answers page's first line
  for (std::size_t page = 1; page <= 40; ++page) {
    const std::string where = "page " + std::to_string(page);
    const std::size_t p = 16 * (page - 1);
    std::vector<Row> rows;
    for (const ProblemKind kind : groups[page - 1]) {
      if (kind == ProblemKind::RemainderQuotient) {
        rows.push_back({{25, 25, 25}, {11, 11, 11}, kind});
        rows.push_back({{25, 25}, {11, 11}, kind});
      } else {
        rows.push_back({{13, 13, 13, 13, 13}, {8, 8, 8, 8, 8}, kind});
      }
    }
    const std::size_t closing = rows.size();
    rows.push_back({{13, 13, 13, 20}, {8, 8, 8, 11}, ProblemKind::TensProduct});
    if (!problems[p].empty() || !problems[p + 1].empty() ||
        !problems[p + 2].ends_with(u"Page" + testing::Digits(static_cast<long long>(page))) ||
        answers[a + 2] != u"答案    Page" + testing::Digits(static_cast<long long>(page))) {
      faults.push_back(where + ": headers");
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::u16string_view problemLine = problems[p + 3 + r];
      std::u16string_view answerLine = answers[a + 3 + r];
      std::size_t widths = 0;
      for (std::size_t cell = 0; cell < rows[r].problemCells.size(); ++cell) {
        const std::u16string_view problem = problemLine.substr(0, rows[r].problemCells[cell]);
        const std::u16string_view answer = answerLine.substr(0, rows[r].answerCells[cell]);
        problemLine.remove_prefix(problem.size());
        answerLine.remove_prefix(answer.size());
        widths += rows[r].problemCells[cell];
        if (answer != ExpectedAnswer(problem)) {
          faults.push_back(where + ": " + Narrow(problem) + " -> " + Narrow(answer));
        }
        const ProblemKind want = r == closing ? kAllKinds[cell + 1] : rows[r].kind;
        if (!OfKind(problem, want)) {
          faults.push_back(where + ": " + Narrow(problem) + " is not of its group's kind");
        }
      }
      if (!problemLine.empty() || !answerLine.empty() || problems[p + 3 + r].size() != widths) {
        faults.push_back(where + ": row " + std::to_string(r + 1) + " is not its cells");
      }
    }
    // Below the rows, empty lines to the page's 16th.
    for (std::size_t line = p + 3 + rows.size(); line < p + 16; ++line) {
      if (!problems[line].empty()) {
        faults.push_back(where + ": no room to work below the rows");
      }
    }
    a += 2 + rows.size();  // the next page's first line break ends this closing row
  }
  if (answers.size() != a + 1) {
    faults.push_back("answers lines " + std::to_string(answers.size()));
  }
  if (faults.size() > 10) {
    faults.resize(10);
  }
  return faults;
}

TEST(PlannedSheets, NormalGroupsGiveTheNormalBuild) {
  SeedRandom(2026);
  const Worksheets normal = BuildWorksheets(u"四(2)班", u"王小明");
  SeedRandom(2026);
  const Worksheets planned = BuildPlannedWorksheets(u"四(2)班", u"王小明", Every(kNormalGroups));
  EXPECT_EQ(planned.problemsText, normal.problemsText);
  EXPECT_EQ(planned.answersText, normal.answersText);
}

TEST(PlannedSheets, EveryPlanKeepsTheFormAndEveryAnswer) {
  using K = ProblemKind;
  const std::vector<PageGroups> pages = {
      {K::TensProduct, K::TensProduct, K::TensProduct, K::TensProduct, K::TensProduct,
       K::TensProduct},
      // six groups of two rows each: the page's room to work is all taken
      {K::RemainderQuotient, K::RemainderQuotient, K::RemainderQuotient, K::RemainderQuotient,
       K::RemainderQuotient, K::RemainderQuotient},
      {K::LongProduct, K::ShortQuotient, K::ShortQuotient, K::LongQuotient, K::LongQuotient,
       K::LongQuotient},
      {K::TensProduct, K::RemainderQuotient, K::RemainderQuotient, K::LongProduct,
       K::RemainderQuotient, K::ShortQuotient},
  };
  SeedRandom(7);
  for (const PageGroups& page : pages) {
    const Worksheets sheets = BuildPlannedWorksheets(u"四(2)班", u"王小明", Every(page));
    EXPECT_EQ(PlannedFaults(sheets, Every(page)), std::vector<std::string>{});
  }
  // Pages of a drawn plan, every page its own.
  const SetGroups drawn = DrawSetGroups(7, 3, {100, 100, 100, 100, 600});
  const Worksheets sheets = BuildPlannedWorksheets(u"", u"", drawn);
  EXPECT_EQ(PlannedFaults(sheets, drawn), std::vector<std::string>{});
  // The checker itself finds a wrong answer.
  Worksheets broken = sheets;
  broken.answersText[broken.answersText.find(u"\r\n", 20) + 2] = u'9';
  EXPECT_NE(PlannedFaults(broken, drawn), std::vector<std::string>{});
}

TEST(PlannedSheets, DrawingASetAsideLeavesTheSetsAfterIt) {
  SeedRandom(99);
  const Worksheets first = BuildWorksheets(u"", u"");
  const Worksheets second = BuildWorksheets(u"", u"");
  SeedRandom(99);
  Worksheets aimed;
  DrawAside([&] { aimed = BuildPlannedWorksheets(u"", u"", DrawSetGroups(99, 1, kNormalWeights)); });
  EXPECT_EQ(BuildWorksheets(u"", u"").problemsText, first.problemsText);
  EXPECT_EQ(BuildWorksheets(u"", u"").problemsText, second.problemsText);
  // and the aimed set drew from set 1's place: the same numbers where the groups agree
  EXPECT_EQ(aimed.problemsText.substr(0, 120), first.problemsText.substr(0, 120));
}

TEST(SetGroups, DrawnByTheirArgumentsAloneAndInTheKindsOrder) {
  const KindWeights weights = {60, 200, 140, 300, 300};
  const SetGroups groups = DrawSetGroups(12, 5, weights);
  EXPECT_EQ(DrawSetGroups(12, 5, weights), groups);
  EXPECT_NE(DrawSetGroups(12, 6, weights), groups);
  EXPECT_NE(DrawSetGroups(13, 5, weights), groups);
  for (const PageGroups& page : groups) {
    EXPECT_TRUE(std::is_sorted(page.begin(), page.end()));
  }
}

TEST(SetGroups, TheRowsKindsComeAsOftenAsTheirWeights) {
  // 400 built sets of 240 groups each, every group's rows checked to hold its kind: each kind's
  // share of the groups within four standard errors of its weight.
  const std::vector<KindWeights> cases = {
      {60, 60, 60, 60, 760}, {200, 200, 200, 200, 200}, {135, 60, 60, 279, 466}};
  for (const KindWeights& weights : cases) {
    std::array<long, kKindCount> counts{};
    long total = 0;
    SeedRandom(4242);
    for (std::uint64_t set = 1; set <= 400; ++set) {
      const SetGroups groups = DrawSetGroups(4242, set, weights);
      const Worksheets sheets = BuildPlannedWorksheets(u"", u"", groups);
      ASSERT_EQ(PlannedFaults(sheets, groups), std::vector<std::string>{}) << "set " << set;
      for (const PageGroups& page : groups) {
        for (const ProblemKind kind : page) {
          ++counts[static_cast<std::size_t>(kind)];
          ++total;
        }
      }
    }
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const double p = weights[k] / 1000.0;
      const double error = std::sqrt(p * (1 - p) / static_cast<double>(total));
      EXPECT_NEAR(static_cast<double>(counts[k]) / static_cast<double>(total), p, 4 * error)
          << "kind " << k << " of weights " << weights[0] << "," << weights[4];
    }
  }
}

TEST(SetGroups, WeightsAreWholeThousandthsAboveTheFloor) {
  EXPECT_TRUE(AreKindWeights(kNormalWeights));
  EXPECT_TRUE(AreKindWeights({60, 60, 60, 60, 760}));
  EXPECT_FALSE(AreKindWeights({59, 61, 60, 60, 760}));  // below the floor
  EXPECT_FALSE(AreKindWeights({60, 60, 60, 60, 761}));  // not a thousand
  EXPECT_FALSE(AreKindWeights({-60, 180, 60, 60, 760}));
}

}  // namespace
}  // namespace tessorin
