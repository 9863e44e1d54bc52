/*
 * Reads fields of parsed JSON without throwing. Text is first scanned for nesting depth, then
 * parsed in the library's no-exception mode. Each accessor checks presence, type and range before
 * reading, and returns nothing otherwise. IsCleanUtf8 backs Text, so every string it hands out is
 * bounded in size and well-formed.
 */
#include "json_fields.h"

namespace tessorin::marks::json_fields {

bool NestsAtMost(std::string_view text, int limit) noexcept {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  // Brackets inside strings are skipped by tracking quotes and backslash escapes, so a string
  // holding "[[" adds no depth. Only opening brackets are checked against the limit: with limit 2,
  // the third unclosed '[' fails.
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

Json Parse(std::string_view text, int depthLimit) {
  if (!NestsAtMost(text, depthLimit)) {
    return Json(Json::value_t::discarded);
  }
  // With exceptions off, the library returns a discarded value on malformed input instead of
  // throwing.
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::int64_t> Integer(const Json& object, const char* name, std::int64_t low,
                                    std::int64_t high) {
  const auto found = object.find(name);
  if (found == object.end()) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  // The library stores large non-negative numbers as unsigned. One above INT64_MAX cannot become
  // int64, so it reads as nothing rather than wrapping negative; floats fall to the last branch.
  if (found->is_number_unsigned()) {
    const auto unsignedValue = found->get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::nullopt;
    }
    value = static_cast<std::int64_t>(unsignedValue);
  } else if (found->is_number_integer()) {
    value = found->get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  if (value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> Boolean(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_boolean()) {
    return std::nullopt;
  }
  return found->get<bool>();
}

bool IsCleanUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 && lead != '\t') {
        return false;
      }
      ++i;
      continue;
    }
    // The lead byte's range fixes how many continuation bytes follow. 0xC0, 0xC1 and bytes from
    // 0xF5 up are never leads, which also rules out two-byte overlongs.
    int more = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      code = lead & 0x07u;
    } else {
      return false;
    }
    // All `more` bytes must lie after i, so a three-byte lead sitting in the text's last two bytes
    // fails here.
    if (i + static_cast<std::size_t>(more) >= text.size()) {
      return false;
    }
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0u) != 0x80u) {
        return false;
      }
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

std::optional<std::string> Text(const Json& object, const char* name, std::size_t maxBytes) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) {
    return std::nullopt;
  }
  const auto& text = found->get_ref<const std::string&>();
  // Size is checked first, so an oversized string is refused without being scanned.
  if (text.size() > maxBytes || !IsCleanUtf8(text)) {
    return std::nullopt;
  }
  return text;
}

const Json* Array(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_array()) {
    return nullptr;
  }
  // The pointer points into `object` and is valid only while that object lives unchanged.
  return &*found;
}

}  // namespace tessorin::marks::json_fields
