#pragma once

#include "roster/rules/pupil_collector.h"
#include "zip_parts.h"

namespace tessorin::roster {

/// Feeds the rows of an .xlsx workbook's class list to `pupils` (the sheet ChooseSheet takes,
/// named in `sheetName`), every cell as text: shared and inline strings as written (phonetic
/// guides left out), numbers as their stored digits. Returns false when the workbook is
/// refused before any sheet is read (`pupils` says why).
bool ReadXlsxRows(ZipParts& parts, PupilCollector& pupils, QString& sheetName);

}  // namespace tessorin::roster
