#pragma once

#include <QByteArray>
#include <vector>

#include "roster_error.h"
#include "table_row.h"

namespace tessorin::roster {

/// The rows of an .xlsx workbook's first worksheet, every cell as text: shared and inline
/// strings as written, numbers as their stored digits. A workbook whose parts would unpack past
/// the limit is refused before anything is unpacked. Returns false with the reason in `error`.
[[nodiscard]] bool WorkbookRows(const QByteArray& workbook, std::vector<TableRow>& rows,
                                RosterError& error);

}  // namespace tessorin::roster
