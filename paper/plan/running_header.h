#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "paper_parts.h"

namespace tessorin::paper {

/// What every printed page of one set says of it.
struct SetFacts {
  std::u16string_view classText;  // as typed: the header prints it cleaned, never cut
  std::u16string_view nameText;
  std::uint32_t seed = 0;
  std::uint64_t setNumber = 1;  // the set's place in its seed's sequence, from 1
  bool sameSet = false;  // the whole class has this set: the header says so after the name
  std::string_view aimedFrom{};  // YYYY-MM-DD for practice aimed at the errors marked that day
};

/// The running header of one printed page: the full class and name, which part it belongs to
/// and the worksheet pages it holds (in the sheets' own numbers: Page3–4), the seed (题目编号, the
/// teacher's word for it) with the set's place in that seed's sequence, and the printed page
/// among the set's. An aimed set says 针对练习 and the day of the marks it was aimed by.
[[nodiscard]] std::u16string RunningHeader(const SetFacts& set, bool answers, SheetRange onPage,
                                           int page, int pages);

/// The header with the most characters any page of `set` can have, to measure its room by.
[[nodiscard]] std::u16string WidestRunningHeader(const SetFacts& set);

}  // namespace tessorin::paper
