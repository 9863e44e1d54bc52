#pragma once

#include "sheets_options.h"

namespace tessorin::cli {

/// Merges a marks file (批改记录.json) or a run's record (出题记录.json) into the marks database:
/// at each place the later mark stays. Says on standard output how many marks were added,
/// replaced and kept.
int ImportMarks(const SheetsOptions& options);

/// Writes the marks of the database, of --class or of every class, as a marks file.
int ExportMarks(const SheetsOptions& options);

/// Writes the one-page class report of --class as a PDF. Needs a QApplication: it draws charts.
int WriteMarksReport(const SheetsOptions& options);

/// Whether the arguments ask for the class report, whose charts need a QApplication; read
/// before parsing, since the kind of application object must be chosen first.
[[nodiscard]] bool WantsCharts(const QStringList& arguments);

}  // namespace tessorin::cli
