#pragma once

#include "roster/rules/pupil_collector.h"
#include "zip_parts.h"

namespace tessorin::roster {

/// Feeds the rows of an .xlsx workbook's first worksheet to `pupils`, every cell as text:
/// shared and inline strings as written (phonetic guides left out), numbers as their stored
/// digits. Returns false when the workbook or the list is refused (`pupils` says why).
bool ReadXlsxRows(ZipParts& parts, PupilCollector& pupils);

}  // namespace tessorin::roster
