#pragma once

#include "roster/rules/pupil_collector.h"
#include "zip_parts.h"

namespace tessorin::roster {

/// Feeds the rows of an OpenDocument spreadsheet's (.ods) class list to `pupils`: the first
/// table with a header naming the name column, or else the first table, named in `sheetName`.
/// Each cell is its shown text. Repeated rows and cells are expanded only as far as they hold
/// text, so a sheet's usual run of a million empty rows costs nothing. Returns false when the
/// workbook is refused (`pupils` says why).
bool ReadOdsRows(ZipParts& parts, PupilCollector& pupils, QString& sheetName);

}  // namespace tessorin::roster
