#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessorin::testing {

/// Decimal digits of a number as UTF-16, for building expected texts.
inline std::u16string Digits(long long number) {
  const std::string digits = std::to_string(number);
  return {digits.begin(), digits.end()};
}

/// The text split at every CR LF; a text ending in CR LF gives a last empty line.
inline std::vector<std::u16string> Lines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find(u"\r\n"); at != std::u16string_view::npos;
       at = text.find(u"\r\n", start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

/// How many CR LF pairs the text holds.
inline std::size_t LineBreaks(std::u16string_view text) { return Lines(text).size() - 1; }

/// Whether every surrogate in the text is half of a well-formed pair.
inline bool IsWellFormed(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return false;
      }
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace tessorin::testing
