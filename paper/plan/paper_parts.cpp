#include "paper_parts.h"

namespace tessorin::paper {
namespace {

// A whole number of one to three ASCII digits; nothing for any other text.
std::optional<int> SmallNumber(std::u16string_view text) {
  if (text.empty() || text.size() > 3) {
    return std::nullopt;
  }
  int value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') {
      return std::nullopt;
    }
    value = value * 10 + (unit - u'0');
  }
  return value;
}

}  // namespace

std::optional<Parts> PartsNamed(std::u16string_view name) {
  if (name == u"problems") {
    return Parts::Problems;
  }
  if (name == u"answers") {
    return Parts::Answers;
  }
  if (name == u"both") {
    return Parts::Both;
  }
  return std::nullopt;
}

std::optional<SheetRange> SheetRangeNamed(std::u16string_view text) {
  const std::size_t dash = text.find(u'-');
  const std::u16string_view lastText = dash == text.npos ? text : text.substr(dash + 1);
  const auto first = SmallNumber(text.substr(0, dash));
  const auto last = SmallNumber(lastText);
  if (!first || !last || *first < 1 || *first > *last || *last > SheetRange::kSheets) {
    return std::nullopt;
  }
  return SheetRange{*first, *last};
}

}  // namespace tessorin::paper
