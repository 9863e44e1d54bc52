#pragma once

#include <QString>

#include "roster/rules/roster_problem.h"

namespace tessorin::roster {

/// Why a class list was refused, and which list.
struct RosterError : RosterProblem {
  QString path;
};

/// One line in English, for the command line.
[[nodiscard]] QString EnglishText(const RosterError& error);

/// One line in Chinese, for the print window.
[[nodiscard]] QString ChineseText(const RosterError& error);

}  // namespace tessorin::roster
