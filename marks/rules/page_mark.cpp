/*
 * The small rules behind a page mark: the place a mark is merged by, the layout check for its
 * marking time, and the parser that turns typed problem numbers into sorted, unique positions.
 */
#include "page_mark.h"

#include <algorithm>

#include "problem_kinds.h"

namespace tessorin::marks {

MarkPlace PlaceOf(const PageMark& mark) {
  // Set, absence, time and wrong problems stay out of the place, so they are what a later mark at
  // that place replaces.
  return {mark.run, mark.pupil, mark.name, mark.page};
}

bool IsMarkTime(std::string_view text) noexcept {
  constexpr std::string_view kShape = "0000-00-00T00:00:00.000Z";
  if (text.size() != kShape.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Each '0' of the shape accepts any digit and every other character must match, so only the
    // layout is checked, not whether a month or hour is in range.
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<int>> TypedPositions(std::string_view typed) {
  std::vector<int> positions;
  int value = -1;
  // finish commits the number being read, if any. Because -1 means none, consecutive separators
  // add nothing, while 0 or a number past 34 fails the whole text.
  const auto finish = [&] {
    if (value < 0) {
      return true;
    }
    if (value < 1 || value > kProblemsPerPage) {
      return false;
    }
    positions.push_back(value);
    value = -1;
    return true;
  };
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // The cap of 1000 keeps a long run of digits from overflowing int; the 1 to 34 range is
      // checked later, in finish.
      if (value > 1000) {
        return std::nullopt;
      }
      continue;
    }
    // Full-width digits from a Chinese input method: EF BC 90 to EF BC 99.
    if (static_cast<unsigned char>(c) == 0xEF && i + 2 < typed.size() &&
        static_cast<unsigned char>(typed[i + 1]) == 0xBC) {
      const auto third = static_cast<unsigned char>(typed[i + 2]);
      if (third >= 0x90 && third <= 0x99) {
        value = (value < 0 ? 0 : value) * 10 + (third - 0x90);
        if (value > 1000) {
          return std::nullopt;
        }
        i += 2;
        continue;
      }
    }
    if (!finish()) {
      return std::nullopt;
    }
    const bool separator = c == ' ' || c == ',' || c == ';' || c == '\t';
    // The Chinese comma and enumeration comma (，、), and the ideographic space.
    const std::string_view rest = typed.substr(i);
    if (separator) {
      continue;
    }
    if (rest.starts_with("，") || rest.starts_with("、") || rest.starts_with("　") ||
        rest.starts_with("；")) {
      // These separators are three bytes each in UTF-8; skipping two here plus the loop's own step
      // passes the whole character.
      i += 2;
      continue;
    }
    return std::nullopt;
  }
  if (!finish()) {
    return std::nullopt;
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace tessorin::marks
