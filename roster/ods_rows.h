#pragma once

#include "roster/rules/pupil_collector.h"
#include "zip_parts.h"

namespace tessorin::roster {

/// Feeds the rows of an OpenDocument spreadsheet's (.ods) first table to `pupils`, each cell
/// as its shown text. Repeated rows and cells are expanded only as far as they hold text, so a
/// sheet's usual run of a million empty rows costs nothing. Returns false when the workbook or
/// the list is refused (`pupils` says why).
bool ReadOdsRows(ZipParts& parts, PupilCollector& pupils);

}  // namespace tessorin::roster
