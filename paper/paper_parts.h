#pragma once

#include <QString>
#include <optional>

namespace tessorin::paper {

/// What of a set goes on paper: a child gets the problems, the teacher keeps the key.
enum class Parts { Problems, Answers, Both };

[[nodiscard]] constexpr bool HasProblems(Parts parts) noexcept { return parts != Parts::Answers; }
[[nodiscard]] constexpr bool HasAnswers(Parts parts) noexcept { return parts != Parts::Problems; }

/// The parts named on a command line: "problems", "answers" or "both"; nothing for any other.
[[nodiscard]] std::optional<Parts> PartsNamed(const QString& name);

/// Worksheet pages of a set, in the sheets' own numbers (Page1 to Page40), both ends included.
struct SheetRange {
  static constexpr int kSheets = 40;
  int first = 1;
  int last = kSheets;
};

/// "A-B" or "A", with 1 <= A <= B <= 40; nothing for any other text.
[[nodiscard]] std::optional<SheetRange> SheetRangeNamed(const QString& text);

}  // namespace tessorin::paper
