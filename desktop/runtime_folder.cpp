#include "runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tessorin::desktop {
namespace {

// A folder only this user may enter, as a runtime folder must be.
bool IsPrivate(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::getuid() && (status.st_mode & 0777) == 0700;
}

}  // namespace

void EnsureRuntimeFolder() {
  const char* given = std::getenv("XDG_RUNTIME_DIR");
  if (given != nullptr && *given != '\0') {
    return;
  }
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
  // One per user, kept from run to run; a name taken by anyone else gets a fresh one instead.
  std::string path = base + "/tessorin-runtime-" + std::to_string(::getuid());
  if (::mkdir(path.c_str(), 0700) != 0 && !IsPrivate(path)) {
    path = base + "/tessorin-runtime-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) {
      return;  // the toolkit then finds its own, with its note
    }
  }
  ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

}  // namespace tessorin::desktop
