#include "sheet_choice.h"

#include <algorithm>
#include <utility>

namespace tessorin::roster {

int ChooseSheet(PupilCollector& pupils, int sheets,
                const std::function<void(int sheet, PupilCollector& collector)>& read) {
  PupilCollector first = pupils.Fresh();
  read(0, first);
  if (!first.FoundHeader()) {
    for (int sheet = 1; sheet < std::min(sheets, kMaxSheetsLookedAt); ++sheet) {
      PupilCollector other = pupils.Fresh();
      read(sheet, other);
      if (other.FoundHeader()) {
        pupils = std::move(other);
        return sheet;
      }
    }
  }
  pupils = std::move(first);
  return 0;
}

}  // namespace tessorin::roster
