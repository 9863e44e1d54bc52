#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessorin::paper {

/// The family every sheet is printed in: fixed pitch, Latin one cell and CJK two, so the
/// columns of the built lines stay columns on paper.
inline constexpr char16_t kSheetFamily[] = u"Noto Sans Mono CJK SC";

/// A character as a teacher can look it up and find it: U+XXXX and the character itself.
[[nodiscard]] std::u16string CodePointText(char32_t character);

/// One line saying a pupil's class or name holds `character`, which the sheet font lacks, in
/// English and in Chinese; `where` names the pupil (a list and line, or empty).
[[nodiscard]] std::u16string LackingCharacterEnglish(std::u16string_view where,
                                                     char32_t character);
[[nodiscard]] std::u16string LackingCharacterChinese(std::u16string_view where,
                                                     char32_t character);

/// The characters of `text`, a lone surrogate read as U+FFFD, the way Qt reads it.
[[nodiscard]] std::u32string CodePoints(std::u16string_view text);

}  // namespace tessorin::paper
