#include "folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <thread>
#include <utility>

namespace tessorin::folder {
namespace {

Fault PlantedFault(Planted planted) {
  Fault fault;
  fault.kind = FaultKind::PlantedLock;
  fault.planted = planted;
  return fault;
}

Planted PlantedBy(mode_t mode) {
  if (S_ISDIR(mode)) {
    return Planted::Folder;
  }
  return S_ISLNK(mode) ? Planted::SymbolicLink : Planted::Special;
}

// "tessorin-print 1234" as the holder wrote it; anything else names nobody.
void ReadHolder(int fd, Fault& fault) {
  std::array<char, 64> text{};
  const ssize_t got = ::pread(fd, text.data(), text.size() - 1, 0);
  if (got <= 0) {
    return;
  }
  const std::string_view line(text.data(), static_cast<std::size_t>(got));
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos || space == 0 || space > 32) {
    return;
  }
  for (const char c : line.substr(0, space)) {
    if (!((c >= 'a' && c <= 'z') || c == '-')) {
      return;
    }
  }
  long process = 0;
  const char* end = line.data() + line.size();
  const auto [after, error] = std::from_chars(line.data() + space + 1, end, process);
  if (error != std::errc() || process <= 0 || (after != end && *after != '\n')) {
    return;
  }
  fault.holder = std::string(line.substr(0, space));
  fault.holderProcess = process;
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::string& folder, std::string_view program,
                                           Fault& fault) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    fault = FaultFromErrno(errno);
    return std::nullopt;
  }
  if (!S_ISDIR(status.st_mode)) {
    fault = FaultFromErrno(ENOTDIR);
    return std::nullopt;
  }
  const std::string path = folder + '/' + std::string(kLockName);
  // Looked at before it is opened: a device or a FIFO planted there is never opened.
  if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    fault = PlantedFault(PlantedBy(status.st_mode));
    return std::nullopt;
  }
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int number = errno;
    if (number == ELOOP || number == EISDIR) {
      fault = PlantedFault(number == ELOOP ? Planted::SymbolicLink : Planted::Folder);
    } else {
      fault = FaultFromErrno(number);
    }
    return std::nullopt;
  }
  FolderLock lock(fd);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    fault = PlantedFault(Planted::Special);  // swapped in between the look and the open
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int number = errno;
    if (number == EWOULDBLOCK) {
      fault = Fault{};
      fault.kind = FaultKind::Held;
      // A holder that has only just locked writes its name a moment later.
      for (int look = 0; look < 20 && fault.holder.empty(); ++look) {
        if (look > 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ReadHolder(fd, fault);
      }
    } else {
      fault = FaultFromErrno(number);
    }
    return std::nullopt;
  }
  // Who holds it, for the next writer to say; a read-only lock file still locks.
  const std::string holder = std::string(program) + ' ' + std::to_string(::getpid()) + '\n';
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, holder.data(), holder.size(), 0);
  }
  return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) {
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);  // no one holds it now
    ::close(fd_);  // and with it the lock; the file stays for the next writer
  }
}

}  // namespace tessorin::folder
