#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run_record.h"
#include "worksheet/aimed_groups.h"

namespace tessorin::marks {

/// One pupil's marks on one worksheet page of a run: which problems were wrong, or that the page
/// was never handed in, and the time the pupil wrote in the header.
struct PageMark {
  RunKey run;
  int pupil = 0;     // their number in the run's list
  std::string name;  // UTF-8
  std::uint64_t set = 1;
  int page = 1;  // the worksheet page, 1 to 40
  bool absent = false;
  std::optional<int> seconds;  // the time taken, when written
  std::vector<int> wrong;      // the wrong problems' positions, 1 to 34, ascending
  std::string marked;          // when it was marked: YYYY-MM-DDTHH:MM:SS.mmmZ, in UTC
  // The weights the pupil's set was aimed by, for an aimed set: they place its kinds. A marks
  // file and the database keep them with the run's pupils, not with each mark.
  std::optional<KindWeights> aim{};
  bool operator==(const PageMark&) const = default;
};

/// What names a mark's place: a later mark at the same place replaces it.
struct MarkPlace {
  RunKey run;
  int pupil = 0;
  std::string name;
  int page = 1;
  std::strong_ordering operator<=>(const MarkPlace&) const = default;
};
[[nodiscard]] MarkPlace PlaceOf(const PageMark& mark);

/// Whether `text` is a marking time as PageMark::marked holds it.
[[nodiscard]] bool IsMarkTime(std::string_view text) noexcept;

/// The positions, ascending and each once, of the problem numbers a teacher typed ("3 7 12",
/// "3，7、12"), or nothing when a word is not a number from 1 to 34.
[[nodiscard]] std::optional<std::vector<int>> TypedPositions(std::string_view typed);

}  // namespace tessorin::marks
