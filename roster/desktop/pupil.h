#pragma once

#include <QString>

namespace tessorin::roster {

/// One pupil of a class list.
struct Pupil {
  QString classText;
  QString nameText;
  int line = 0;  // where the list names the pupil, from 1
};

}  // namespace tessorin::roster
