#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "pupil.h"
#include "roster_error.h"

namespace tessorin::roster {

/// Reads a class list as teachers keep them: plain text (a name a line, or class<TAB>name),
/// CSV, TSV, or the first worksheet of an .xlsx workbook; in UTF-8, UTF-16 with a byte-order
/// mark, or GB18030. The columns are read as PupilsOfRows says. Returns false with the reason
/// in `error`, and no pupils.
[[nodiscard]] bool ReadRoster(const QString& path, const QString& defaultClass,
                              std::vector<Pupil>& pupils, RosterError& error);

/// The same for a list's bytes already in hand (a paste, a download); `path` names the list in
/// errors and its suffix (.csv, .tsv, .xlsx) says the format where the bytes do not.
[[nodiscard]] bool ReadRosterBytes(const QByteArray& bytes, const QString& path,
                                   const QString& defaultClass, std::vector<Pupil>& pupils,
                                   RosterError& error);

}  // namespace tessorin::roster
