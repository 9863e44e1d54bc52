#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "folder_fault.h"

namespace tessorin::folder {

/// Holds a folder for one writer, every Tessorin program alike, from before it looks at the
/// folder until its files are in place: an advisory lock on a regular file in the folder
/// (kLockName), which stays for the next writer to lock in turn. The holder writes its program
/// and process into it, so a second writer can say who holds the folder.
class FolderLock {
public:
  /// Locks `folder` for `program` without waiting. Nothing when it cannot, with why in `fault`:
  /// Held when another writer has it, PlantedLock when anything but a regular file stands at
  /// the lock file's name (never opened, never taken for a writer), or what the folder is.
  [[nodiscard]] static std::optional<FolderLock> Take(const std::string& folder,
                                                      std::string_view program, Fault& fault);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace tessorin::folder
