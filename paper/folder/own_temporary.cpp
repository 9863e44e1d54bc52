/*
 * Names, opens and clears away per-process temporary files in a folder. OpenOwnTemporary builds
 * each name from the process, the thread and a process-wide counter. RemoveDeadTemporaries reads
 * the process back out of each name through ProcessOfTemporary and removes the file only when
 * ProcessRuns says that process has ended.
 */
#include "own_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>

namespace tessorin::folder {
namespace {

constexpr std::string_view kPrefix = ".tessorin-";
constexpr std::string_view kSuffix = ".part";

// Atomic, so the threads of one process each draw a distinct number without a lock.
std::atomic<unsigned long> counter{0};

// The process in a temporary file's name, .tessorin-PID-TID-N.part; 0 when it is not one.
long ProcessOfTemporary(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return 0;
  }
  name.remove_prefix(kPrefix.size());
  long process = 0;
  const auto [after, error] = std::from_chars(name.data(), name.data() + name.size(), process);
  // For ".tessorin-42-7-0.part" the prefix goes, from_chars reads 42 and stops at '-', giving 42;
  // digits not followed by '-' give 0.
  return error == std::errc() && after != name.data() + name.size() && *after == '-' ? process : 0;
}

}  // namespace

bool ProcessRuns(long process) {
  // Signal 0 only checks for the process: EPERM means it exists under another user, so it counts
  // as running.
  return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

int OpenOwnTemporary(const std::string& folder, std::string& path) {
  const std::string own = folder + '/' + std::string(kPrefix) + std::to_string(::getpid()) + '-' +
                          std::to_string(::gettid()) + '-';
  for (;;) {
    path = own + std::to_string(counter.fetch_add(1)) + std::string(kSuffix);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) {
      return fd;  // a name still taken (a dead run's, by chance) only moves the counter on
    }
  }
}

void RemoveDeadTemporaries(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    return;
  }
  const int dirFd = ::dirfd(dir.get());
  // A match on the name is not enough: lstat-style fstatat must also show a regular file, so a
  // link or folder with such a name stays.
  while (const dirent* entry = ::readdir(dir.get())) {
    const long process = ProcessOfTemporary(entry->d_name);
    struct stat status {};
    if (process != 0 && !ProcessRuns(process) &&
        ::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
  }
}

}  // namespace tessorin::folder
