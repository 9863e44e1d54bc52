/*
 * Moves a file only onto a free name, trying the kernel's no-replace rename first and otherwise
 * claiming the name with an exclusive create, then renaming over that claim.
 */
#include "move_without_replacing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tessorin::folder {

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // Only these three mean the file system lacks the no-replace flag; any other error, EEXIST
  // included, is the answer.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    return errno;
  }
  const int claim =
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (claim < 0) {
    return errno;
  }
  ::close(claim);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int number = errno;
    ::unlink(to.c_str());  // our own empty claim
    return number;
  }
  return 0;
}

}  // namespace tessorin::folder
