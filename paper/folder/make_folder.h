#pragma once

#include <string>

#include "folder_fault.h"

namespace tessorin::folder {

/// Makes `folder` and any folder missing on its path; true when it is a folder now (made or
/// already there), false with why in `fault`: a file on the path is NotAFolder, with that file's
/// path in `fault.file`.
[[nodiscard]] bool MakeFolder(const std::string& folder, Fault& fault);

}  // namespace tessorin::folder
