#pragma once

#include "sheets_options.h"

namespace tessorin::cli {

/// Merges a marks file (批改记录.json) or a run's record (出题记录.json) into the marks database:
/// at each place the later mark stays. Says on standard output how many marks were added,
/// replaced and kept.
int ImportMarks(const SheetsOptions& options);

/// Writes the marks of the database, of --class or of every class, as a marks file.
int ExportMarks(const SheetsOptions& options);

}  // namespace tessorin::cli
