#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The page hands the module UTF-16; the rules read and write UTF-8. The standard library's
// converters are deprecated, and the page's own TextEncoder is on the other side of the call.
namespace tessorin::web {

/// UTF-8 of `text`; a lone surrogate, which UTF-8 cannot hold, becomes U+FFFD as the browser's
/// TextEncoder makes it.
[[nodiscard]] std::string Utf8(std::u16string_view text);

/// UTF-16 of UTF-8 text; a broken byte becomes U+FFFD.
[[nodiscard]] std::u16string Utf16(std::string_view text);

/// At most `bytes` bytes of `text`, cut before a character rather than inside one.
[[nodiscard]] std::string Within(std::string text, std::size_t bytes);

}  // namespace tessorin::web
