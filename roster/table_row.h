#pragma once

#include <QStringList>

namespace tessorin::roster {

/// One row of a class list as read, before its columns are given meaning.
struct TableRow {
  int line = 0;  // where it starts in the file, from 1 (the row number in a workbook)
  QStringList fields;
};

}  // namespace tessorin::roster
