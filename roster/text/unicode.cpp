/*
 * Validates and converts Unicode text. One strict UTF-8 sequence decoder is shared by two
 * functions: FirstBrokenUtf8 uses it to find the first ill-formed byte, and AppendUtf8 uses it to
 * convert UTF-8 to UTF-16. Because both use the same decoder, text that passes the check converts
 * without any U+FFFD. Separate helpers encode a single code point as UTF-16 or UTF-8, and assemble
 * UTF-16 units from raw bytes in either byte order while locating the first lone surrogate.
 */
#include "unicode.h"

namespace tessorin::roster {
namespace {

// The length of the well-formed sequence at `at`, or 0.
std::size_t SequenceAt(std::string_view bytes, std::size_t at, char32_t& c) noexcept {
  // Reads byte k past `at`, or 0 past the end; 0 is never a valid continuation, so a sequence cut
  // off by the end of input fails the range check instead of reading out of bounds.
  const auto byte = [&](std::size_t k) -> unsigned {
    return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0U;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  std::size_t more = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, and leads
  // above 0xF4 would go past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    // Narrowed first-continuation ranges reject overlong three-byte forms after 0xE0 and
    // surrogates after 0xED; ED A0 80 fails because A0 is above 9F.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    // After 0xF0 the first continuation must be at least 0x90 to rule out overlong four-byte
    // forms, and after 0xF4 at most 0x8F to stay within U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
    c = lead & 0x07;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= more; ++k) {
    const unsigned next = byte(k);
    if (k == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) {
      return 0;
    }
    // Each continuation adds six bits: E4 B8 AD gives ((4 << 6 | 0x38) << 6) | 0x2D = 0x4E2D.
    c = c << 6 | (next & 0x3F);
  }
  return more + 1;
}

}  // namespace

std::size_t FirstBrokenUtf8(std::string_view bytes) noexcept {
  char32_t c = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    // Plain ASCII runs take the short path.
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = SequenceAt(bytes, at, c);
    if (length == 0) {
      // The offset is that of the lead byte of the failing sequence, not of the continuation byte
      // that failed.
      return at;
    }
    at += length;
  }
  return std::string_view::npos;
}

void AppendCodePoint(char32_t c, std::u16string& text) {
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
  } else {
    // Twenty bits remain after subtracting 0x10000, the top ten go to the high surrogate and the
    // low ten to the low one: U+1F600 leaves 0xF600 and gives D83D DE00.
    c -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (c >> 10));
    text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

void AppendCodePoint(char32_t c, std::string& text) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte's high bits carry the length (0xC0, 0xE0, 0xF0 for two, three, four bytes);
    // U+00E9 gives C3 A9.
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf8(std::string_view utf8, std::u16string& text) {
  char32_t c = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = SequenceAt(utf8, at, c);
    if (length == 0) {
      text += u'\uFFFD';  // callers check first; never reached on checked text
      // Advancing one byte means each byte that does not start a well-formed sequence yields its
      // own U+FFFD.
      ++at;
      continue;
    }
    AppendCodePoint(c, text);
    at += length;
  }
}

std::u16string FromUtf16Bytes(std::string_view bytes, bool bigEndian, std::size_t& broken) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Units are built two bytes at a time; an odd final byte forms no unit.
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // The same two bytes 3D D8 give 0xD83D little-endian and 0x3DD8 big-endian.
    text += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  broken = std::u16string::npos;
  // A high surrogate followed by a low one is a pair and both are stepped over; any other
  // surrogate, such as a low one alone or a high one at the end, is lone and its unit index is
  // reported.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      broken = i;
      break;
    }
  }
  return text;
}

}  // namespace tessorin::roster
