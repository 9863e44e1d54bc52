#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tessorin::web {

/// Characters `first` to `last`, both drawn by the sheets' font.
struct CoveredRange {
  char32_t first;
  char32_t last;
};

/// What the sheets' font draws, in order, from its cmap at build time (font_cover.py).
extern const std::span<const CoveredRange> kSheetFontCover;

/// Whether the sheets' font draws `character`.
[[nodiscard]] bool SheetFontDraws(char32_t character) noexcept;

/// The first character of the class or name, as printed, that the sheets' font lacks.
[[nodiscard]] std::optional<char32_t> FirstLacking(std::u16string_view classText,
                                                   std::u16string_view nameText);

}  // namespace tessorin::web
