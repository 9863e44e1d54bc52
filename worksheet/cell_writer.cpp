/*
 * Fits text and numbers into fixed-width cells for CellWriter. Text is cut to the cell's width
 * without splitting a surrogate pair, and a number with too many digits keeps only its leading
 * ones.
 */
#include "cell_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "decimal_text.h"

namespace tessorin {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::size_t Width(std::int16_t width) {
  // A negative width counts as zero, so the cell claims no units.
  return static_cast<std::size_t>(std::max<std::int16_t>(width, 0));
}

}  // namespace

std::size_t KeptUnits(std::u16string_view trimmed, std::size_t width) noexcept {
  if (trimmed.size() <= width) {
    return trimmed.size();
  }
  // For example, width 3 over "ab" followed by a surrogate pair: units 2 and 3 are the pair, so 2
  // units are kept and the third stays a space.
  if (width > 0 && IsHighSurrogate(trimmed[width - 1]) && IsLowSurrogate(trimmed[width])) {
    return width - 1;
  }
  return width;
}

void CellWriter::TooLong() {
  throw std::length_error("CellWriter: more text than the layout has room for");
}

void CellWriter::Cell(std::u16string_view text, std::int16_t width) {
  TextCell(TrimEnds(text, [](char16_t unit) { return unit == u' '; }), width);
}

void CellWriter::TextCell(std::u16string_view text, std::int16_t width) {
  const std::size_t cell = Width(width);
  std::copy_n(text.data(), KeptUnits(text, cell), Claim(cell));
}

void CellWriter::CutNumber(char16_t* cell, std::int32_t number, std::size_t width) noexcept {
  std::array<char16_t, kMaxDecimalDigits> digits{};
  const std::size_t written =
      static_cast<std::size_t>(WriteDecimal(digits.data(), number) - digits.data());
  // The leading digits survive: 123456 in a cell of 4 becomes "1234".
  std::copy_n(digits.data(), std::min(written, width), cell);
}

void CellWriter::Number(std::int32_t number) {
  // Exactly as many units as digits are claimed, so no space follows the number.
  WriteDecimal(Claim(DecimalDigits(static_cast<std::uint32_t>(number))), number);
}

}  // namespace tessorin
