#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "problem_kind.h"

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

/// The groups of each of a set's 40 pages, page 1 first.
using SetGroups = std::array<PageGroups, 40>;

/// Builds 40 pages as BuildWorksheets does, but with page p's six groups of five holding the
/// kinds `groups[p - 1]` names, each group set out as a normal page sets out its kind. Every page
/// keeps its header, its closing row of four and its 16 lines: a second group of divisions with
/// remainder takes a line of the room to work below the rows. The key follows the problems row
/// for row and cell for cell. With kNormalGroups on every page it gives BuildWorksheets' texts
/// from the same draws.
[[nodiscard]] Worksheets BuildPlannedWorksheets(std::u16string_view classText,
                                                std::u16string_view nameText,
                                                const SetGroups& groups);

/// Moves the random sequence on past `count` builds, as that many presses would, without
/// keeping their sheets: the next build is the one after them.
void SkipWorksheets(std::uint64_t count);

/// Code units of every problemsText, and of every answersText, whatever the input.
inline constexpr std::size_t kProblemsTextLength = 23951;
inline constexpr std::size_t kAnswersTextLength = 12871;

}  // namespace tessorin
