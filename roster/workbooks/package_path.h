#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessorin::roster {

/// The part a relationship's target names, from the folder of the part that holds the
/// relationships (`base`, ending in '/'): "worksheets/sheet1.xml", "./worksheets/sheet1.xml"
/// and "/xl/worksheets/sheet1.xml" all name "xl/worksheets/sheet1.xml"; "../x.xml" climbs
/// out of `base`. Nothing when the target leaves the package or is not a plain path.
[[nodiscard]] std::optional<std::string> PartOfTarget(std::string_view base,
                                                      std::u16string_view target);

}  // namespace tessorin::roster
