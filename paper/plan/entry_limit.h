#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessorin::paper {

/// The longest class or name, in characters once cleaned, that the running header of a printed
/// page holds on one line in type that can still be read. Only paper has this limit: the text
/// output and the window take any length.
inline constexpr std::size_t kMaxPaperEntry = 40;

/// A class or a name too long for paper.
struct LongEntry {
  std::size_t pupil = 0;   // its place among the pupils, from 0
  bool isName = false;     // the name, or else the class
  std::size_t length = 0;  // in characters, cleaned

  /// One line, in English and in Chinese; `where` names the pupil (a file and line, or empty).
  [[nodiscard]] std::u16string English(std::u16string_view where) const;
  [[nodiscard]] std::u16string Chinese(std::u16string_view where) const;
};

/// Characters (code points) of a class or name as paper prints it, cleaned.
[[nodiscard]] std::size_t PaperLength(std::u16string_view entry);

/// The pupil's class, or else name, when longer than kMaxPaperEntry; nothing when both fit.
[[nodiscard]] std::optional<LongEntry> LongEntryOf(std::size_t pupil,
                                                   std::u16string_view classText,
                                                   std::u16string_view nameText);

}  // namespace tessorin::paper
