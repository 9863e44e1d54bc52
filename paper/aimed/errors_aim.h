#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "marks/rules/aim.h"
#include "marks/store/marks_store.h"
#include "paper/paper_set.h"

namespace tessorin::paper {

/// The day, here, of a marking time kept in UTC (YYYY-MM-DDTHH:MM:SS.mmmZ): the day the teacher
/// marked on, as an aimed set's header names it.
[[nodiscard]] std::string MarkedDay(const std::string& marked);

/// What aims a set, from the aim of some marks; nothing when they show no error.
[[nodiscard]] std::optional<SetAim> SetAimOf(const std::optional<marks::MarksAim>& aim);

/// Aims each pupil's set at their errors as `store` holds them: each pupil's own latest marks,
/// or with `sameSet` their class's. A pupil (or class) with no error marked keeps a normal set.
/// Each class's marks are read once. Returns how many pupils' sets are aimed.
std::size_t AimAtErrors(const marks::MarksStore& store, std::vector<Pupil>& pupils, bool sameSet);

/// Opens the marks database at `path` for aiming sets, never making one: a missing file, one
/// that is no SQLite database, or one the store refuses gives nothing and one Chinese line in
/// `why`, and the file is left as it was.
[[nodiscard]] std::unique_ptr<marks::MarksStore> OpenMarksToAim(const QString& path,
                                                                QString& why);

}  // namespace tessorin::paper
