#include "lacking_character.h"

namespace tessorin::paper {

std::u16string CodePointText(char32_t character) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string hex;
  for (char32_t rest = character; rest != 0 || hex.size() < 4; rest >>= 4) {
    hex.insert(hex.begin(), kHex[rest & 0xF]);
  }
  std::u16string shown;
  if (character >= 0x10000) {
    shown = {static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)),
             static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF))};
  } else {
    shown = {static_cast<char16_t>(character)};
  }
  return u"U+" + hex + u" (" + shown + u")";
}

std::u16string LackingCharacterEnglish(std::u16string_view where, char32_t character) {
  std::u16string line(where);
  if (!where.empty()) {
    line += u": ";
  }
  return line + u"the class or name holds " + CodePointText(character) + u", which the font " +
         kSheetFamily + u" lacks; remove it";
}

std::u16string LackingCharacterChinese(std::u16string_view where, char32_t character) {
  std::u16string line(where);
  if (!where.empty()) {
    line += u"：";
  }
  return line + u"班级或姓名里有字符 " + CodePointText(character) + u"，字体 " + kSheetFamily +
         u" 里没有这个字符；请把它删掉";
}

std::u32string CodePoints(std::u16string_view text) {
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      points += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit < 0xE000) {
      points += U'\uFFFD';
    } else {
      points += unit;
    }
  }
  return points;
}

}  // namespace tessorin::paper
