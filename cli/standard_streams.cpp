#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tessorin::cli {
namespace {

bool IsClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// open() takes the lowest free number, so opening in order fills exactly the closed ones.
void HoldOpen(int fd) {
  const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (held >= 0 && held != fd) {
    ::dup2(held, fd);
    ::close(held);
  }
}

}  // namespace

ClosedStreams HoldClosedStandardStreams() noexcept {
  const ClosedStreams closed{IsClosed(STDIN_FILENO), IsClosed(STDOUT_FILENO),
                             IsClosed(STDERR_FILENO)};
  for (const auto& [fd, isClosed] :
       {std::pair{STDIN_FILENO, closed.input}, std::pair{STDOUT_FILENO, closed.output},
        std::pair{STDERR_FILENO, closed.error}}) {
    if (isClosed) {
      HoldOpen(fd);
    }
  }
  return closed;
}

}  // namespace tessorin::cli
