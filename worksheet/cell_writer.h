#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decimal_text.h"
#include "problem_texts.h"

namespace tessorin {

/// `text` without the leading and trailing units for which `isTrimmed` holds.
template <typename Predicate>
[[nodiscard]] std::u16string_view TrimEnds(std::u16string_view text, Predicate isTrimmed) {
  while (!text.empty() && isTrimmed(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isTrimmed(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

/// How many leading units of `trimmed` a cell of `width` keeps: all that fit, less the high half
/// of a surrogate pair whose low half would be cut off (the cell's fill then takes its place).
[[nodiscard]] std::size_t KeptUnits(std::u16string_view trimmed, std::size_t width) noexcept;

/// Writes a text of fixed layout in place, front to back, into units that start out as spaces:
/// a cell's text goes in at its start and the spaces already there fill the rest, so nothing
/// is copied twice. Never writes past the end it was given.
class CellWriter {
public:
  /// Writes into [begin, end), every unit of which is a space.
  CellWriter(char16_t* begin, char16_t* end) noexcept : at_(begin), end_(end) {}

  /// `text` trimmed of spaces and fitted to exactly `width` units.
  void Cell(std::u16string_view text, std::int16_t width);
  /// `text`, which holds no end spaces, fitted to exactly `width` units.
  void TextCell(std::u16string_view text, std::int16_t width);
  /// A problem's text fitted to exactly `width` units: copied whole with the spaces after it,
  /// a fixed number of units the compiler copies without a library call.
  void TextCell(const ProblemText& text, std::int16_t width) {
    const auto cell = static_cast<std::size_t>(std::max<std::int16_t>(width, 0));
    if (cell > text.PaddedSize() || text.View().size() > cell) [[unlikely]] {
      TextCell(text.View(), width);
      return;
    }
    std::copy_n(text.Padded(), cell, Claim(cell));
  }
  /// The decimal digits of a non-negative number, filled with spaces to kWidth units (cut to
  /// them, should it ever have more digits). The width is known where it is written, so the
  /// checks come down to one comparison each.
  template <std::int16_t kWidth>
  void NumberCell(std::int32_t number) {
    static_assert(kWidth > 0);
    constexpr auto kCell = static_cast<std::size_t>(kWidth);
    // Every number below this has at most kCell digits and is written from the table.
    constexpr std::uint32_t kFits = kCell >= 5   ? 100000
                                    : kCell == 4 ? 10000
                                    : kCell == 3 ? 1000
                                    : kCell == 2 ? 100
                                                 : 10;
    char16_t* start = Claim(kCell);
    const auto value = static_cast<std::uint32_t>(number);
    if (value < kFits && static_cast<std::size_t>(end_ - start) >= kCell + kDecimalPadding)
        [[likely]] {
      WritePaddedDecimal(start, value);
      return;
    }
    CutNumber(start, number, kCell);
  }

  /// The text as it stands.
  void Literal(std::u16string_view text) {
    std::copy(text.begin(), text.end(), Claim(text.size()));
  }
  /// The decimal digits of a non-negative number.
  void Number(std::int32_t number);

  /// Whether every unit it was given has been written or passed over.
  [[nodiscard]] bool Done() const noexcept { return at_ == end_; }

private:
  // The next `units` units, checked against the end.
  char16_t* Claim(std::size_t units) {
    if (units > static_cast<std::size_t>(end_ - at_)) {
      TooLong();
    }
    char16_t* start = at_;
    at_ += units;
    return start;
  }
  [[noreturn]] static void TooLong();
  static void CutNumber(char16_t* cell, std::int32_t number, std::size_t width) noexcept;

  char16_t* at_;
  char16_t* end_;
};

}  // namespace tessorin
