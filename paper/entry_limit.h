#pragma once

#include <optional>
#include <vector>

#include "paper/plan/entry_limit.h"
#include "paper_set.h"

namespace tessorin::paper {

/// The first class or name of `pupils` longer than kMaxPaperEntry; nothing when all fit.
[[nodiscard]] std::optional<LongEntry> TooLongForPaper(const std::vector<Pupil>& pupils);

}  // namespace tessorin::paper
