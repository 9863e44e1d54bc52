#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessorin::roster {

/// Where a strict reading of UTF-8 first fails: the byte offset, or npos when every sequence
/// is well formed (no overlong forms, no surrogates, nothing past U+10FFFF).
[[nodiscard]] std::size_t FirstBrokenUtf8(std::string_view bytes) noexcept;

/// Appends well-formed UTF-8 to `text` as UTF-16.
void AppendUtf8(std::string_view utf8, std::u16string& text);

/// Appends a code point as UTF-16 (one unit, or a surrogate pair) or as UTF-8.
void AppendCodePoint(char32_t c, std::u16string& text);
void AppendCodePoint(char32_t c, std::string& text);

/// UTF-16 code units from bytes in either order; the offset of the first lone surrogate (in
/// units), or npos, in `broken`.
[[nodiscard]] std::u16string FromUtf16Bytes(std::string_view bytes, bool bigEndian,
                                            std::size_t& broken);

}  // namespace tessorin::roster
