#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Reading fields of a parsed JSON object without ever throwing: a missing field or one of the
// wrong type reads as nothing. The web edition builds without exceptions, so nothing here may
// reach one of the library's throws.
namespace tessorin::marks::json_fields {

using Json = nlohmann::json;

/// Whether `text` nests arrays and objects no deeper than `limit`; checked before parsing, so a
/// crafted file of ten million '[' never reaches the parser's stack or the destructor's.
[[nodiscard]] bool NestsAtMost(std::string_view text, int limit) noexcept;

/// `text` parsed, or a discarded value when it is not JSON (or nests too deep).
[[nodiscard]] Json Parse(std::string_view text, int depthLimit);

/// The JSON text of `value`, any invalid UTF-8 in its strings replaced rather than refused.
[[nodiscard]] std::string Dump(const Json& value);

[[nodiscard]] std::optional<std::int64_t> Integer(const Json& object, const char* name,
                                                  std::int64_t low, std::int64_t high);
[[nodiscard]] std::optional<bool> Boolean(const Json& object, const char* name);
/// A string of at most `maxBytes` bytes of valid UTF-8.
[[nodiscard]] std::optional<std::string> Text(const Json& object, const char* name,
                                              std::size_t maxBytes);
/// The array at `name`, or nothing.
[[nodiscard]] const Json* Array(const Json& object, const char* name);

/// Whether `text` is valid UTF-8 with no control characters below U+0020 but the tab.
[[nodiscard]] bool IsCleanUtf8(std::string_view text) noexcept;

}  // namespace tessorin::marks::json_fields
