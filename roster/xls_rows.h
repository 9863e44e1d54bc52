#pragma once

#include <string_view>

#include "roster/rules/pupil_collector.h"

namespace tessorin::roster {

/// Feeds the rows of an Excel 97–2003 workbook's (.xls, and WPS .et saved the same way) first
/// worksheet to `pupils`: text as written, numbers (and the numbers of formulas) as their
/// digits. Earlier Excel versions and password-protected workbooks are refused, naming them.
/// Returns false when the workbook or the list is refused (`pupils` says why).
bool ReadXlsRows(std::string_view workbook, PupilCollector& pupils);

/// Whether the bytes are a compound file holding a password-protected Office document.
[[nodiscard]] bool IsEncryptedOfficeFile(std::string_view bytes);

}  // namespace tessorin::roster
