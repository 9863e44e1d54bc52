#include "paper/page_plan.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tessorin::paper {
namespace {

TEST(TextBlocks, GroupsNonEmptyLinesAndEndsALineAtEveryKindOfBreak) {
  const std::vector<QStringList> blocks =
      TextBlocks(u"\r\n\r\nhead\r\nrow 1\r\nrow 2\r\n\r\n\r\nnext\rcr\nlf\u2028ls\u2029ps\r\n");
  ASSERT_EQ(blocks.size(), 2U);
  EXPECT_EQ(blocks[0], QStringList({"head", "row 1", "row 2"}));
  EXPECT_EQ(blocks[1], QStringList({"next", "cr", "lf", "ls", "ps"}));
  EXPECT_TRUE(TextBlocks(u"\r\n\r\n").empty());
  EXPECT_EQ(TextBlocks(u"no break"), std::vector<QStringList>{QStringList{"no break"}});
}

// Blocks of the given sizes, every line named by its block and place.
std::vector<QStringList> BlocksOf(const std::vector<int>& sizes) {
  std::vector<QStringList> blocks;
  for (const int size : sizes) {
    QStringList block;
    for (int line = 0; line < size; ++line) {
      block << QStringLiteral("b%1l%2").arg(blocks.size()).arg(line);
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Every line of every block, in order, as the plan places them.
QStringList PlacedLines(const std::vector<QStringList>& blocks, const PagePlan& plan,
                        int rowsPerPage) {
  QStringList lines;
  for (const auto& page : plan.pages) {
    int lastRow = -2;
    for (const PlacedBlock& at : page) {
      EXPECT_GE(at.row, lastRow + 2) << "blocks on a page keep an empty row between them";
      EXPECT_LE(at.row + at.lineCount, rowsPerPage);
      lastRow = at.row + static_cast<int>(at.lineCount) - 1;
      lines << blocks[at.block].mid(at.firstLine, at.lineCount);
    }
  }
  return lines;
}

struct PlanCase {
  const char* name;
  std::vector<int> sizes;
  int rowsPerPage;
  std::size_t pages;
  int rowsUsed;

  friend void PrintTo(const PlanCase& row, std::ostream* os) { *os << row.name; }
};

class PlanPagesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanPagesTest, PlacesEveryLineOnceAndSplitsOnlyTallBlocks) {
  const PlanCase& c = GetParam();
  const std::vector<QStringList> blocks = BlocksOf(c.sizes);
  const PagePlan plan = PlanPages(blocks, c.rowsPerPage);
  QStringList all;
  for (const QStringList& block : blocks) {
    all << block;
  }
  EXPECT_EQ(PlacedLines(blocks, plan, c.rowsPerPage), all);
  EXPECT_EQ(plan.pages.size(), c.pages);
  EXPECT_EQ(plan.rowsUsed, c.rowsUsed);
  for (const auto& page : plan.pages) {
    for (const PlacedBlock& at : page) {
      if (static_cast<int>(blocks[at.block].size()) <= c.rowsPerPage) {
        EXPECT_EQ(at.lineCount, blocks[at.block].size()) << "a block that fits was split";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanPagesTest,
    ::testing::Values(PlanCase{"TwoSheetsAPage", {9, 9, 9, 9, 9}, 19, 3, 19},
                      PlanCase{"ThreeSheetsAPage", {9, 9, 9, 9}, 30, 2, 29},
                      PlanCase{"ABlockThatDoesNotFitStartsANewPage", {9, 10}, 19, 2, 10},
                      PlanCase{"ATallerBlockContinues", {25}, 10, 3, 10},
                      PlanCase{"AnExtraLineNeverDropsOne", {9, 10, 9}, 20, 2, 20},
                      PlanCase{"NothingToPlace", {}, 10, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tessorin::paper
