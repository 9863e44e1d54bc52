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

}  // namespace tessorin::paper
