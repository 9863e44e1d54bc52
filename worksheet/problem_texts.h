#pragma once

// The generators as the layout calls them: each problem's text in a buffer on the stack, not
// in a string of its own. MakeTensProduct and the others wrap these.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "decimal_text.h"

namespace tessorin {

/// A problem's text: a number, a sign, a number and a tail, joined without spaces. The rest of
/// its buffer is spaces, so a cell can take a fixed number of units from it at once.
class ProblemText {
public:
  static constexpr std::size_t kLongestTail = 14;
  static constexpr std::size_t kCapacity =
      2 * kMaxDecimalDigits + 1 + kLongestTail + kDecimalPadding;

  /// The tail is a literal, so its length is known where it is copied. Inlined into each
  /// generator: a call per problem cost more than the problem's digits.
  template <std::size_t N>
  [[gnu::always_inline]] ProblemText(std::int32_t first, char16_t sign, std::int32_t second,
                                     const char16_t (&tail)[N]) {
    static_assert(N - 1 <= kLongestTail, "a tail longer than the buffer keeps room for");
    // Spaces as far as a cell will take: a short tail's problem fills at most 13 units.
    padded_ = N <= 2 ? kShortPadded : kCapacity;
    std::copy_n(kBlank.data(), N <= 2 ? kShortPadded : kCapacity, units_.data());
    char16_t* end = Number(units_.data(), first);
    *end++ = sign;
    end = Number(end, second);
    end = std::copy_n(tail, N - 1, end);
    size_ = static_cast<std::size_t>(end - units_.data());
  }

  [[nodiscard]] std::u16string_view View() const noexcept { return {units_.data(), size_}; }
  /// The text and the spaces after it, PaddedSize() units in all.
  [[nodiscard]] const char16_t* Padded() const noexcept { return units_.data(); }
  [[nodiscard]] std::size_t PaddedSize() const noexcept { return padded_; }

private:
  // Room for the padding: the sign, the second number and the tail come after the first.
  static char16_t* Number(char16_t* at, std::int32_t number) noexcept {
    return number >= 0 && number < 100000
               ? WritePaddedDecimal(at, static_cast<std::uint32_t>(number))
               : WriteDecimal(at, number);
  }

  static constexpr auto kBlank = [] {
    std::array<char16_t, kCapacity> blank{};
    blank.fill(u' ');
    return blank;
  }();

  static constexpr std::size_t kShortPadded = 16;

  std::array<char16_t, kCapacity> units_;  // spaces after the text up to padded_; unset beyond
  std::size_t size_ = 0;
  std::size_t padded_ = 0;
};

[[nodiscard]] ProblemText DrawTensProduct(std::int32_t& product);
[[nodiscard]] ProblemText DrawLongProduct(std::int32_t& product);
[[nodiscard]] ProblemText DrawShortQuotient(std::int32_t& quotient);
[[nodiscard]] ProblemText DrawLongQuotient(std::int32_t& quotient);
[[nodiscard]] ProblemText DrawRemainderQuotient(std::int32_t& quotient, std::int32_t& remainder);

}  // namespace tessorin
