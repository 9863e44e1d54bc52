#include "row_text.h"

#include <algorithm>
#include <stdexcept>

#include "decimal_text.h"

namespace tessorin {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::size_t KeptUnits(std::u16string_view trimmed, std::size_t width) noexcept {
  if (trimmed.size() <= width) {
    return trimmed.size();
  }
  if (width > 0 && IsHighSurrogate(trimmed[width - 1]) && IsLowSurrogate(trimmed[width])) {
    return width - 1;
  }
  return width;
}

void RowText::TooLong() {
  throw std::length_error("RowText: line longer than any line of the layout");
}

void RowText::Cell(std::u16string_view text, std::int16_t width) {
  const auto cell = static_cast<std::size_t>(std::max<std::int16_t>(width, 0));
  text = TrimEnds(text, [](char16_t unit) { return unit == u' '; });
  std::copy_n(text.data(), KeptUnits(text, cell), Claim(cell));
}

void RowText::NumberCell(std::int32_t number, std::int16_t width) {
  char16_t* cell = Claim(static_cast<std::size_t>(std::max<std::int16_t>(width, 0)));
  char16_t* cellEnd = units_.data() + size_;
  char16_t* digitsEnd = WriteDecimal(cell, number);  // the spill room takes any excess
  if (digitsEnd > cellEnd) {
    std::fill(cellEnd, digitsEnd, u' ');  // too long for its cell: cut, and blank again
  }
}

void RowText::Number(std::int32_t number) {
  char16_t* start = units_.data() + size_;  // the spill room takes the digits before the check
  Claim(static_cast<std::size_t>(WriteDecimal(start, number) - start));
}

void RowText::MoveTo(std::u16string& out) {
  out.append(units_.data(), size_);
  // Copying blanks is one library call; filling them would be a scalar loop per unit.
  static constexpr auto kBlanks = [] {
    std::array<char16_t, kCapacity> blanks{};
    blanks.fill(u' ');
    return blanks;
  }();
  std::copy_n(kBlanks.data(), size_, units_.data());
  size_ = 0;
}

}  // namespace tessorin
