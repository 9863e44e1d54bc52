#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

#include "paper/plan/paper_parts.h"
#include "paper_set.h"

namespace tessorin::paper {

/// Where a class's two files for the print room go.
struct ClassFileTargets {
  QString problems;  // every pupil's problems, in order
  QString answers;   // every pupil's key, in the same order
};

/// Writes the class's problems and keys, one file each, every pupil starting on an odd page. The
/// sets are built in order from `seed` and drawn into both files side by side as they come, each
/// file drawn to a temporary file beside its target and finished from it, so memory stays flat
/// however long the class. Each file is put in place as WriteNewFile does (never replacing one
/// without `replace`). Builds with the program's one generator: nothing else may draw meanwhile.
/// On failure, or once `cancel` is set, returns false with the file that failed in `failed` and
/// the reason in `error` (both empty when cancelled).
[[nodiscard]] bool WriteClassFiles(const std::vector<Pupil>& pupils, std::uint32_t seed,
                                   std::uint64_t firstSet, const PaperLayout& layout,
                                   const ClassFileTargets& targets, bool replace, QString& failed,
                                   QString& error, const std::atomic<bool>* cancel = nullptr);

}  // namespace tessorin::paper
