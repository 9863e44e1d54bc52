#pragma once

#include <QDir>

namespace tessorin::cli {

/// Holds a folder for one writer while it lives: an advisory lock on a hidden file in it
/// (.tessorin-sheets.lock), which stays for the next writer to lock in turn. A second writer
/// does not wait: it is told the folder is taken.
class FolderLock {
public:
  explicit FolderLock(const QDir& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  [[nodiscard]] bool Held() const noexcept { return held_; }

private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace tessorin::cli
