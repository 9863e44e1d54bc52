#pragma once

#include <atomic>
#include <vector>

#include "paper_set.h"

class QPrinter;

namespace tessorin::paper {

/// Prints sets as one job, each on the pages the PDFs give it. When the printer prints on both
/// sides every set starts on a new sheet of paper. Returns false when the printer cannot be
/// painted on, or when `cancel` was set (the job is then aborted).
[[nodiscard]] bool PrintSets(QPrinter& printer, const std::vector<PaperSet>& sets,
                             const std::atomic<bool>* cancel = nullptr);

}  // namespace tessorin::paper
