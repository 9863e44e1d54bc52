/*
 * Checks RowText line building: fixed-width cells, unpadded literals and numbers, reuse of the row
 * after MoveTo, and its capacity limit.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "worksheet/row_text.h"

namespace tessorin {
namespace {

// MoveTo hands the line over and leaves the row empty for the next line.
std::u16string Line(RowText& row) {
  std::u16string out;
  row.MoveTo(out);
  return out;
}

TEST(RowText, CellsKeepTheirWidthsAndTheLineStartsBlankAgain) {
  RowText row;
  row.Cell(u"  12×3= ", 9);
  row.NumberCell(36, 4);
  row.Literal(u"…");
  row.Number(40);
  // The cell drops its outer spaces and pads "12×3=" to 9 units; 36 pads to 4, then "…" and 40 are
  // appended without padding.
  EXPECT_EQ(Line(row), u"12×3=    36  …40");
  row.NumberCell(7, 3);
  EXPECT_EQ(Line(row), u"7  ");
}

TEST(RowText, ANumberTooLongForItsCellIsCutAndLeavesNoTrace) {
  RowText row;
  row.NumberCell(123456, 3);
  row.Cell(u"", 5);
  // 123456 cut to 3 gives "123", and the empty cell that follows still gets its full 5 spaces.
  EXPECT_EQ(Line(row), u"123     ");
}

TEST(RowText, RefusesALineLongerThanItsCapacity) {
  RowText row;
  // Filling exactly kCapacity succeeds, and one more unit throws.
  row.Cell(u"", static_cast<std::int16_t>(RowText::kCapacity));
  EXPECT_THROW(row.Literal(u"x"), std::length_error);
}

}  // namespace
}  // namespace tessorin
