#pragma once

#include <string_view>

#include "pupil_collector.h"

namespace tessorin::roster {

/// Feeds the rows of tab-separated text to `pupils`, one a line; a line ends at LF, CR LF or
/// CR. A comma is part of a name. Returns false when the list is refused.
bool ReadTabSeparated(std::u16string_view text, PupilCollector& pupils);

/// Feeds the rows of comma-separated values as RFC 4180 writes them: quoted fields may hold
/// commas, doubled quotes and line breaks. A line that opens with # is a comment. Semicolons
/// separate the fields instead when the header row is written with them, or every line has
/// them and no commas. Returns false when the list is refused (a quote never closed among
/// them).
bool ReadCommaSeparated(std::u16string_view text, PupilCollector& pupils);

}  // namespace tessorin::roster
