#include "entry_limit.h"

#include "u16_decimal.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::paper {

std::u16string LongEntry::English(std::u16string_view where) const {
  std::u16string line(where);
  if (!where.empty()) {
    line += u": ";
  }
  return line + u"the " + (isName ? u"name" : u"class") + u" is " + U16Decimal(length) +
         u" characters long; a printed page holds at most " + U16Decimal(kMaxPaperEntry);
}

std::u16string LongEntry::Chinese(std::u16string_view where) const {
  std::u16string line(where);
  if (!where.empty()) {
    line += u"：";
  }
  return line + (isName ? u"姓名" : u"班级") + u"有 " + U16Decimal(length) + u" 个字，打印时最多 " +
         U16Decimal(kMaxPaperEntry) + u" 个字；请改短一些";
}

std::size_t PaperLength(std::u16string_view entry) {
  const std::u16string cleaned = CleanEntry(entry);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < cleaned.size(); ++i) {
    const bool pairs = cleaned[i] >= 0xD800 && cleaned[i] < 0xDC00 && i + 1 < cleaned.size() &&
                       cleaned[i + 1] >= 0xDC00 && cleaned[i + 1] < 0xE000;
    i += pairs ? 1 : 0;
    ++characters;
  }
  return characters;
}

std::optional<LongEntry> LongEntryOf(std::size_t pupil, std::u16string_view classText,
                                     std::u16string_view nameText) {
  for (const bool isName : {false, true}) {
    const std::size_t length = PaperLength(isName ? nameText : classText);
    if (length > kMaxPaperEntry) {
      return LongEntry{pupil, isName, length};
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::paper
