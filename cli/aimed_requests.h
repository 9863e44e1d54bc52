#pragma once

#include <vector>

#include "paper/paper_set.h"
#include "sheets_options.h"

namespace tessorin::cli {

/// Aims each pupil's set at their errors, from --aimed: a marks database gives each pupil's
/// weights from their latest marks (the class's, with --same-set); a run record of aimed sets
/// gives the weights it kept, with its 题目编号, first set and choice of one set, so its sets are
/// made again without the database. A pupil with no error marked keeps a normal set. Returns 0,
/// or the exit status after saying why not.
[[nodiscard]] int AimRequests(SheetsOptions& options, std::vector<paper::Pupil>& requests);

}  // namespace tessorin::cli
