/*
 * Takes a non-blocking exclusive flock on a hidden file in the folder; the open descriptor holds
 * the lock until the destructor closes it.
 */
#include "folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

namespace tessorin::cli {

FolderLock::FolderLock(const QDir& folder) {
  const QByteArray path =
      QFile::encodeName(folder.filePath(QStringLiteral(".tessorin-sheets.lock")));
  fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) {
    ::close(fd_);  // and with it the lock
  }
}

}  // namespace tessorin::cli
