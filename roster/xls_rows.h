#pragma once

#include <QByteArray>

#include "roster/rules/pupil_collector.h"

namespace tessorin::roster {

/// Feeds the rows of an old Excel workbook's (.xls, and WPS .et saved the same way) first
/// worksheet to `pupils`: text as written, whole numbers as digits, dates left out. The
/// workbook is checked first, so a password or sizes no class list has refuse it before the
/// reading library allocates for them. Returns false when the workbook or the list is refused
/// (`pupils` says why).
bool ReadXlsRows(const QByteArray& workbook, PupilCollector& pupils);

/// Whether the bytes are a compound file holding a password-protected Office document.
[[nodiscard]] bool IsEncryptedOfficeFile(const QByteArray& bytes);

}  // namespace tessorin::roster
