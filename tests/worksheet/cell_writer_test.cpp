#include "worksheet/cell_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tessorin {
namespace {

TEST(CellWriter, FillsCellsInPlaceAndSpacesFillTheRest) {
  std::u16string line(20, u' ');
  CellWriter row(line.data(), line.data() + line.size());
  row.Cell(u"  12×3= ", 9);
  row.NumberCell<4>(36);
  row.Literal(u"…");
  row.Number(40);
  row.TextCell(u"ab", 4);
  EXPECT_TRUE(row.Done());
  EXPECT_EQ(line, u"12×3=    36  …40ab  ");
}

TEST(CellWriter, ANumberTooLongForItsCellIsCutAndLeavesNoTrace) {
  std::u16string line(8, u' ');
  CellWriter row(line.data(), line.data() + line.size());
  row.NumberCell<3>(123456);
  row.Cell(u"", 5);
  EXPECT_TRUE(row.Done());
  EXPECT_EQ(line, u"123     ");
}

// Digits are written with padding that may run past their cell; at the very end of the text
// there is no room for it, and what lies beyond is not the writer's.
TEST(CellWriter, ANumberInTheLastCellWritesNothingPastTheEnd) {
  std::u16string line = u"    xxxx";
  CellWriter row(line.data(), line.data() + 4);
  row.Literal(u"=");
  row.NumberCell<3>(12);
  EXPECT_TRUE(row.Done());
  EXPECT_EQ(line, u"=12 xxxx");
}

TEST(CellWriter, NeverWritesPastItsEnd) {
  std::u16string line(6, u' ');
  CellWriter row(line.data(), line.data() + 4);
  row.Cell(u"", 3);
  EXPECT_THROW(row.Literal(u"xy"), std::length_error);
  EXPECT_THROW(row.NumberCell<2>(7), std::length_error);
  EXPECT_THROW(row.Number(12), std::length_error);
  EXPECT_EQ(line, u"      ");
  EXPECT_FALSE(row.Done());
}

}  // namespace
}  // namespace tessorin
