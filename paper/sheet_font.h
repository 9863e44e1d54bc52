#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

#include "paper/plan/lacking_character.h"
#include "paper_set.h"

namespace tessorin::paper {

/// The sheet font at `points`, kerning off so each line is as wide as its characters.
[[nodiscard]] QFont SheetFont(double points);

/// Why a text cannot be printed faithfully: the sheet font is missing, or lacks a character.
struct FontGap {
  char32_t character = 0;  // 0: the font itself is missing
  /// The pupil (an index into the list asked about) whose class or name holds the character;
  /// nothing when the program's own text does.
  std::optional<std::size_t> pupil;

  /// One line, in English and Chinese: a missing font with the Debian package that brings it;
  /// a pupil's character after `where` (the list and the pupil's line).
  [[nodiscard]] QString English(const QString& where = {}) const;
  [[nodiscard]] QString Chinese(const QString& where = {}) const;
};

/// What keeps `text` from being printed in the sheet font; nothing when all is well.
[[nodiscard]] std::optional<FontGap> FontProblem(const QString& text);

/// What keeps the sets of these pupils from being printed: the running headers and the sheets'
/// own characters, then the first pupil whose class or name holds a character the font lacks.
/// Ask before anything is built or written.
[[nodiscard]] std::optional<FontGap> FontProblem(const std::vector<Pupil>& pupils);

}  // namespace tessorin::paper
