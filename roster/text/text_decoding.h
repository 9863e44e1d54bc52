#pragma once

#include <string>
#include <string_view>

#include "roster/codecs.h"
#include "roster/rules/roster_problem.h"

namespace tessorin::roster {

/// The text of a class list. A byte-order mark says UTF-8 or UTF-16 (either order); so does a
/// NUL in every other byte of the start (UTF-16 saved without one). Otherwise UTF-8, unless
/// the bytes are not UTF-8 but are GB18030 as a whole (what spreadsheet programs on Chinese
/// Windows write) and hold fewer well-formed three- and four-byte UTF-8 characters than broken
/// sequences: one broken byte never turns a UTF-8 list into GB18030. Returns false with the
/// first line at fault: broken UTF-8, a lone surrogate, an odd byte.
[[nodiscard]] bool DecodeText(std::string_view bytes, Codecs& codecs, std::u16string& text,
                              RosterProblem& problem);

}  // namespace tessorin::roster
