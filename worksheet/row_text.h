#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

/// One line of a sheet, built on the stack so that a whole line costs one append to the text.
class RowText {
public:
  /// Every line of the layout fits: the longest, three divisions with remainder, has 77 units
  /// with its line break.
  static constexpr std::size_t kCapacity = 96;

  RowText() noexcept { units_.fill(u' '); }

  /// `text` trimmed of spaces and fitted to exactly `width` units.
  void Cell(std::u16string_view text, std::int16_t width);
  /// The decimal digits of a non-negative number, filled with spaces to `width` units.
  void NumberCell(std::int32_t number, std::int16_t width);
  /// The text as it stands. Inline, so a constant's copy needs no library call.
  void Literal(std::u16string_view text) {
    std::copy(text.begin(), text.end(), Claim(text.size()));
  }
  /// The decimal digits of a non-negative number.
  void Number(std::int32_t number);

  /// Appends the line to `out` and starts a new, empty one.
  void MoveTo(std::u16string& out);

private:
  static constexpr std::size_t kDigitsSpill = 10;  // a number longer than its cell, before the cut

  char16_t* Claim(std::size_t units) {
    if (units > kCapacity - size_) {
      TooLong();
    }
    char16_t* at = units_.data() + size_;
    size_ += units;
    return at;
  }
  [[noreturn]] static void TooLong();

  // Everything past size_ is kept blank, so a cell needs only its text copied in.
  std::array<char16_t, kCapacity + kDigitsSpill> units_;
  std::size_t size_ = 0;
};

}  // namespace tessorin
