#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "pupil.h"
#include "roster_error.h"

namespace tessorin::roster {

/// A class list as read: its pupils, the title rows passed over above its header, and the
/// workbook sheet it was read from when that is not the first.
struct Roster {
  std::vector<Pupil> pupils;
  std::vector<int> skippedLines;
  QString sheetName;  // empty: the first sheet, or not a workbook
};

/// Reads the class list at `path` as ReadClassList does, with the desktop's codecs. Returns
/// false with the reason in `error`, and no pupils.
[[nodiscard]] bool ReadRoster(const QString& path, const QString& defaultClass, Roster& roster,
                              RosterError& error);

/// The same for a list's bytes already in hand (a paste, a download); `path` names the list in
/// errors and its suffix (.csv) says the format where the bytes do not.
[[nodiscard]] bool ReadRosterBytes(const QByteArray& bytes, const QString& path,
                                   const QString& defaultClass, Roster& roster, RosterError& error);

}  // namespace tessorin::roster
