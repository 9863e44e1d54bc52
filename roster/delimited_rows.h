#pragma once

#include <QString>
#include <vector>

#include "table_row.h"

namespace tessorin::roster {

/// Rows of tab-separated text, one a line; a line ends at LF, CR LF or CR.
[[nodiscard]] std::vector<TableRow> TabSeparatedRows(const QString& text);

/// Rows of comma-separated values as RFC 4180 writes them: quoted fields may hold commas,
/// doubled quotes and line breaks. A line that opens with # is a comment, read as one field.
/// Returns false with the line of a quote that is never closed.
[[nodiscard]] bool CommaSeparatedRows(const QString& text, std::vector<TableRow>& rows,
                                      int& badLine);

}  // namespace tessorin::roster
