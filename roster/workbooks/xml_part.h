#pragma once

#include <functional>
#include <string_view>

#include "roster/rules/roster_problem.h"
#include "roster/xml/xml_reader.h"
#include "roster/zip/zip_archive.h"

namespace tessorin::roster {

/// Calls `step` for every element's start and end and every text of the zipped XML part `name`
/// until it ends; false when the part is missing, damaged, broken XML or past a bound (`problem`
/// names the part and the line), or when `step` says stop by returning false. A part the platform
/// has still to inflate reads as missing; the archive lists it as pending.
using XmlStep = std::function<bool(const xml::XmlReader&, xml::XmlReader::Token)>;
[[nodiscard]] bool ReadXmlPart(ZipArchive& archive, std::string_view name, const XmlStep& step,
                               RosterProblem& problem);

}  // namespace tessorin::roster
