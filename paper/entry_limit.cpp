#include "entry_limit.h"

#include "qt_text/qt_text.h"

namespace tessorin::paper {

std::optional<LongEntry> TooLongForPaper(const std::vector<Pupil>& pupils) {
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    if (auto tooLong = LongEntryOf(i, View(pupils[i].classText), View(pupils[i].nameText))) {
      return tooLong;
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::paper
