#include "exchange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tessorin::web {
namespace {

std::u16string input;
std::u16string result;

}  // namespace

std::u16string_view Input() noexcept { return input; }

std::u16string_view InputPart(std::size_t offset, std::size_t count) noexcept {
  return Input().substr(std::min(offset, input.size()), count);
}

void SetResult(std::u16string text) { result = std::move(text); }

JsonWriter& JsonWriter::Raw(std::u16string_view text) {
  json_ += text;
  return *this;
}

JsonWriter& JsonWriter::String(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  json_ += u'"';
  for (const char16_t unit : text) {
    if (unit == u'"' || unit == u'\\') {
      json_ += u'\\';
      json_ += unit;
    } else if (unit < 0x20 || (unit >= 0xD800 && unit < 0xE000) || unit == 0x2028 ||
               unit == 0x2029) {
      json_ += u"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) {
        json_ += kHex[(unit >> shift) & 0xF];
      }
    } else {
      json_ += unit;
    }
  }
  json_ += u'"';
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  // Whole numbers and line-height fractions only; 17 digits keep a double exact.
  char digits[32];
  const int length =
      std::snprintf(digits, sizeof digits, "%.17g", std::isfinite(value) ? value : 0);
  json_.append(digits, digits + length);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) { return Raw(value ? u"true" : u"false"); }

}  // namespace tessorin::web

extern "C" {

char16_t* tw_input(std::uint32_t units) {
  tessorin::web::input.assign(units, u'\0');
  return tessorin::web::input.data();
}

const char16_t* tw_result() { return tessorin::web::result.data(); }

std::uint32_t tw_result_length() {
  return static_cast<std::uint32_t>(tessorin::web::result.size());
}
}
