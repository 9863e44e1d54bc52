#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessorin {

/// The two texts of one build: 40 problem pages and their answer key, cell for cell.
struct Worksheets {
  std::u16string problemsText;
  std::u16string answersText;
};

/// `text` without its end spaces, filled with spaces or cut to exactly `width` code units
/// (none for a negative width). A cut never leaves half of a surrogate pair: that unit
/// becomes a space.
[[nodiscard]] std::u16string FitCell(std::u16string_view text, std::int16_t width);

/// The class or a name as the page header takes it before fitting: each control character
/// (C0, DEL, C1) and each line or paragraph separator made a space, then spaces, tabs and
/// ideographic spaces trimmed from both ends. Never cut.
[[nodiscard]] std::u16string CleanEntry(std::u16string_view text);

/// Builds 40 pages of problems and the matching answers for a class and a pupil's name of any
/// length and content. Every call continues the random sequence; the lengths never vary.
[[nodiscard]] Worksheets BuildWorksheets(std::u16string_view classText,
                                         std::u16string_view nameText);

/// Moves the random sequence on past `count` builds, as that many presses would, without
/// keeping their sheets: the next build is the one after them.
void SkipWorksheets(std::uint64_t count);

/// Code units of every problemsText, and of every answersText, whatever the input.
inline constexpr std::size_t kProblemsTextLength = 23951;
inline constexpr std::size_t kAnswersTextLength = 12871;

}  // namespace tessorin
