#include "paper/plan/page_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace tessorin::paper {
namespace {

TEST(TextBlocks, GroupsNonEmptyLinesAndEndsALineAtEveryKindOfBreak) {
  const std::u16string text =
      u"\r\n\r\nhead\r\nrow 1\r\nrow 2\r\n\r\n\r\nnext\rcr\nlf\u2028ls\u2029ps\r\n";
  const std::vector<TextBlock> blocks = TextBlocks(text);
  ASSERT_EQ(blocks.size(), 2U);
  EXPECT_EQ(blocks[0], TextBlock({u"head", u"row 1", u"row 2"}));
  EXPECT_EQ(blocks[1], TextBlock({u"next", u"cr", u"lf", u"ls", u"ps"}));
  EXPECT_TRUE(TextBlocks(u"\r\n\r\n").empty());
  EXPECT_EQ(TextBlocks(u"no break"), std::vector<TextBlock>{TextBlock{u"no break"}});
}

// Blocks of the given sizes, every line named by its block and place.
class Blocks {
public:
  explicit Blocks(const std::vector<int>& sizes) {
    for (std::size_t b = 0; b < sizes.size(); ++b) {
      for (int line = 0; line < sizes[b]; ++line) {
        names_.push_back(u"b" + std::u16string(1, static_cast<char16_t>(u'A' + b)) +
                         u"l" + std::u16string(1, static_cast<char16_t>(u'a' + line)));
      }
    }
    std::size_t at = 0;
    for (const int size : sizes) {
      TextBlock block;
      for (int line = 0; line < size; ++line) {
        block.push_back(names_[at++]);
      }
      blocks_.push_back(block);
    }
  }
  [[nodiscard]] const std::vector<TextBlock>& Get() const { return blocks_; }
  [[nodiscard]] TextBlock AllLines() const {
    TextBlock all;
    for (const TextBlock& block : blocks_) {
      all.insert(all.end(), block.begin(), block.end());
    }
    return all;
  }

private:
  std::vector<std::u16string> names_;
  std::vector<TextBlock> blocks_;
};

// Every line of every block, in order, as the plan places them, checking that blocks in a column
// keep an empty row between them and stay inside it.
TextBlock PlacedLines(const std::vector<TextBlock>& blocks, const PagePlan& plan,
                      int rowsPerColumn, int columns) {
  TextBlock lines;
  for (const auto& page : plan.pages) {
    std::map<int, int> lastRow;  // of each column
    int lastColumn = 0;
    for (const PlacedBlock& at : page) {
      EXPECT_GE(at.column, lastColumn) << "columns fill from left to right";
      EXPECT_LT(at.column, columns);
      lastColumn = at.column;
      const int previous = lastRow.contains(at.column) ? lastRow[at.column] : -2;
      EXPECT_GE(at.row, previous + 2) << "blocks in a column keep an empty row between them";
      EXPECT_LE(at.row + static_cast<int>(at.lineCount), rowsPerColumn);
      lastRow[at.column] = at.row + static_cast<int>(at.lineCount) - 1;
      lines.insert(lines.end(), blocks[at.block].begin() + static_cast<long>(at.firstLine),
                   blocks[at.block].begin() + static_cast<long>(at.firstLine + at.lineCount));
    }
  }
  return lines;
}

struct PlanCase {
  const char* name;
  std::vector<int> sizes;
  int rowsPerColumn;
  PartShape shape;
  std::size_t pages;
  int rowsUsed;

  friend void PrintTo(const PlanCase& row, std::ostream* os) { *os << row.name; }
};

class PlanPagesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanPagesTest, PlacesEveryLineOnceAndSplitsOnlyTallBlocks) {
  const PlanCase& c = GetParam();
  const Blocks blocks(c.sizes);
  const PagePlan plan = PlanPages(blocks.Get(), c.rowsPerColumn, c.shape);
  EXPECT_EQ(PlacedLines(blocks.Get(), plan, c.rowsPerColumn, c.shape.columns), blocks.AllLines());
  EXPECT_EQ(plan.pages.size(), c.pages);
  EXPECT_EQ(plan.rowsUsed, c.rowsUsed);
  for (const auto& page : plan.pages) {
    std::size_t starts = 0;
    for (const PlacedBlock& at : page) {
      if (static_cast<int>(blocks.Get()[at.block].size()) <= c.rowsPerColumn) {
        EXPECT_EQ(at.lineCount, blocks.Get()[at.block].size()) << "a block that fits was split";
      }
      starts += at.firstLine == 0 ? 1 : 0;
    }
    if (c.shape.sheetsPerPage > 0) {
      EXPECT_LE(starts, static_cast<std::size_t>(c.shape.sheetsPerPage));
    }
  }
}

constexpr PartShape kOneColumn{};
constexpr PartShape kTwoColumns{1, 2, 0, false};
constexpr PartShape kOneSheetAPage{1, 1, 1, true};

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanPagesTest,
    ::testing::Values(
        PlanCase{"TwoSheetsAPage", {9, 9, 9, 9, 9}, 19, kOneColumn, 3, 19},
        PlanCase{"ThreeSheetsAPage", {9, 9, 9, 9}, 30, kOneColumn, 2, 29},
        PlanCase{"ABlockThatDoesNotFitStartsANewPage", {9, 10}, 19, kOneColumn, 2, 10},
        PlanCase{"ATallerBlockContinues", {25}, 10, kOneColumn, 3, 10},
        PlanCase{"AnExtraLineNeverDropsOne", {9, 10, 9}, 20, kOneColumn, 2, 20},
        PlanCase{"NothingToPlace", {}, 10, kOneColumn, 0, 0},
        PlanCase{"TwoColumnsHoldTwiceAsMany", {9, 9, 9, 9, 9, 9, 9}, 19, kTwoColumns, 2, 19},
        PlanCase{"ATallBlockContinuesInTheNextColumn", {25}, 10, kTwoColumns, 2, 10},
        PlanCase{"OneSheetAPageLeavesRoomUnused", {9, 9, 9}, 40, kOneSheetAPage, 3, 9}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PlanPart, StandardProblemsSpreadTwoSheetsDownAPageAndTheKeyStaysCompact) {
  const Blocks sheets(std::vector<int>(40, 9));
  const PartPlan problems = PlanPart(sheets.Get(), ShapeOf(false, false), 36);
  EXPECT_EQ(problems.plan.pages.size(), 20U);
  EXPECT_EQ(problems.plan.rowsUsed, 19);
  EXPECT_DOUBLE_EQ(problems.pitch, 35.0 / 18);  // the last row ends at the foot of the page

  const PartPlan key = PlanPart(sheets.Get(), ShapeOf(true, false), 36);
  EXPECT_EQ(key.columns, 1);
  EXPECT_DOUBLE_EQ(key.pitch, ShapeOf(true, false).pitch);
}

TEST(PlanPart, RoomyPutsOneSheetOnAPageAndTheKeyInTwoColumns) {
  const Blocks sheets(std::vector<int>(40, 9));
  const PartPlan problems = PlanPart(sheets.Get(), ShapeOf(false, true), 36);
  EXPECT_EQ(problems.plan.pages.size(), 40U);
  EXPECT_DOUBLE_EQ(problems.pitch, 35.0 / 8);
  for (std::size_t page = 0; page < 40; ++page) {
    ASSERT_EQ(problems.plan.pages[page].size(), 1U);
    EXPECT_EQ(problems.plan.pages[page].front().block, page);
  }

  const PartPlan standardKey = PlanPart(sheets.Get(), ShapeOf(true, false), 36);
  const PartPlan roomyKey = PlanPart(sheets.Get(), ShapeOf(true, true), 36);
  EXPECT_EQ(roomyKey.columns, 2);
  EXPECT_EQ(roomyKey.plan.pages.size(), (standardKey.plan.pages.size() + 1) / 2);
  EXPECT_EQ(roomyKey.plan.pages.front().back().column, 1);
}

}  // namespace
}  // namespace tessorin::paper
