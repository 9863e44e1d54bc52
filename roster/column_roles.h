#pragma once

#include <QString>
#include <vector>

#include "pupil.h"
#include "roster_error.h"
#include "table_row.h"

namespace tessorin::roster {

/// The pupils of a table's rows. Blank rows and rows whose first non-blank character is # are
/// skipped; fields are trimmed of spaces, tabs and ideographic spaces. A table of more than
/// one column may open with a header row: 姓名, 名字, 学生姓名 or name heads the name column,
/// 班级, 班别 or class the class column, and other columns are ignored. Without one, a single
/// column is names; of two, a column of nothing but numbers is a student number and the other
/// the names, otherwise they are class and name (a row of one field is then just a name). A
/// pupil without a class column takes `defaultClass`.
/// Returns false, with the reason, for three or more columns without a header naming the name
/// column, an empty name, a name of only digits, no pupils or too many.
/// With `padded` (spreadsheets) empty columns after the last filled one are not counted;
/// otherwise (typed lists) every tab counts, so "class<TAB>" is a class with an empty name.
[[nodiscard]] bool PupilsOfRows(const std::vector<TableRow>& rows, const QString& defaultClass,
                                bool padded, std::vector<Pupil>& pupils, RosterError& error);

}  // namespace tessorin::roster
