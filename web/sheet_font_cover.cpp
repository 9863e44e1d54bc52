#include "sheet_font_cover.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "paper/plan/lacking_character.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::web {

bool SheetFontDraws(char32_t character) noexcept {
  const auto after = std::upper_bound(
      kSheetFontCover.begin(), kSheetFontCover.end(), character,
      [](char32_t c, const CoveredRange& range) { return c < range.first; });
  return after != kSheetFontCover.begin() && character <= std::prev(after)->last;
}

std::optional<char32_t> FirstLacking(std::u16string_view classText,
                                     std::u16string_view nameText) {
  // What paper prints of them: each cleaned, as the desktop's PDF title and running header.
  for (const char32_t c : paper::CodePoints(CleanEntry(classText) + CleanEntry(nameText))) {
    if (!SheetFontDraws(c)) {
      return c;
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::web
