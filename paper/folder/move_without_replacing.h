#pragma once

#include <string>

namespace tessorin::folder {

/// Moves `from` to `to` in the same file system, never over anything already at `to`: 0, or
/// the errno value (EEXIST when `to` is taken). Where the file system cannot refuse the
/// replacement itself (FAT and exFAT through FUSE), the name is first claimed with an exclusive
/// create and the file then moved over its own claim. Hard links are never used: the file
/// systems of most USB sticks refuse them.
[[nodiscard]] int MoveWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace tessorin::folder
