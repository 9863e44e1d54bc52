#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "paper_set.h"

namespace tessorin::paper {

/// The longest class or name, in characters once cleaned, that the running header of a printed
/// page holds on one line in type that can still be read. Only paper has this limit: the text
/// output and the window take any length.
inline constexpr qsizetype kMaxPaperEntry = 40;

/// A class or a name too long for paper.
struct LongEntry {
  std::size_t pupil = 0;  // its place among the pupils, from 0
  bool isName = false;    // the name, or else the class
  qsizetype length = 0;   // in characters, cleaned

  /// One line, in English and in Chinese; `where` names the pupil (a file and line, or empty).
  [[nodiscard]] QString English(const QString& where) const;
  [[nodiscard]] QString Chinese(const QString& where) const;
};

/// The first class or name of `pupils` longer than kMaxPaperEntry; nothing when all fit.
[[nodiscard]] std::optional<LongEntry> TooLongForPaper(const std::vector<Pupil>& pupils);

}  // namespace tessorin::paper
