#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "paper/paper_set.h"

namespace tessorin::print {

/// 按错题练习: aims each pupil's set at their errors as the marks database at `marksPath` holds
/// them, or with `sameSet` each class's one set at the class's errors. Returns the status line
/// saying how many sets are aimed; a database that is missing or refused gives nothing, with one
/// Chinese line in `why`, and no pupil aimed.
[[nodiscard]] std::optional<QString> AimPupils(const QString& marksPath,
                                               std::vector<paper::Pupil>& pupils, bool sameSet,
                                               QString& why);

}  // namespace tessorin::print
