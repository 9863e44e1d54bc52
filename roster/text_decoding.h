#pragma once

#include <QByteArray>
#include <QString>

#include "roster/rules/roster_problem.h"

namespace tessorin::roster {

/// The text of a class list. A byte-order mark says UTF-8 or UTF-16 (either order); without
/// one, UTF-8, unless the bytes are not UTF-8 but are GB18030 as a whole (what spreadsheet
/// programs on Chinese Windows write) and hold fewer well-formed three- and four-byte UTF-8
/// characters than broken sequences: one broken byte never turns a UTF-8 list into GB18030.
/// Returns false with the first line at fault: broken UTF-8, a lone surrogate, an odd byte.
[[nodiscard]] bool DecodeText(const QByteArray& bytes, QString& text, RosterProblem& problem);

}  // namespace tessorin::roster
