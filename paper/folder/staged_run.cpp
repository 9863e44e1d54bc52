#include "staged_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <set>
#include <utility>

#include "move_without_replacing.h"
#include "own_temporary.h"
#include "run_manifest.h"

namespace tessorin::folder {
namespace {

constexpr std::string_view kStagingPrefix = ".tessorin-run-";
constexpr std::string_view kNewNames = ".tessorin-new.txt";  // the run's own files
constexpr std::string_view kPlacing = ".tessorin-placing";   // the file being moved in now
constexpr std::string_view kEarlier = "earlier";             // files set aside by a replace
// An earlier version's staging folder is held by a lock file of this name, its process first.
constexpr std::string_view kOlderHold = "held.lock";
// A marker or a lock file is a name or a process at most: anything longer is not one.
constexpr std::size_t kSmallFile = 512;

std::string In(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path.push_back('/');
  path.append(name);
  return path;
}

bool Exists(const std::string& path, struct stat* status = nullptr) {
  struct stat own {};
  return ::lstat(path.c_str(), status != nullptr ? status : &own) == 0;
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);  // never follows a link out of the tree
}

// The name being moved in, for a recovery to know an empty claim of it as the run's own.
int WriteMarker(const std::string& path, std::string_view name) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    return errno;
  }
  int number = WriteAll(fd, name);
  if (::close(fd) != 0 && number == 0) {
    number = errno;
  }
  return number;
}

long LeadingNumber(std::string_view text) {
  long number = 0;
  const auto [after, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && after != text.data() ? number : 0;
}

// The process that made a staging folder: in its name, or in an earlier version's lock file.
long StagingProcess(const std::string& staging, std::string_view name) {
  name.remove_prefix(kStagingPrefix.size());
  if (const std::size_t dash = name.find('-'); dash != std::string_view::npos) {
    return LeadingNumber(name.substr(0, dash));
  }
  return LeadingNumber(ReadRegularFile(In(staging, kOlderHold), kSmallFile));
}

// Puts the earlier files set aside in `staging` back; true when none is left behind.
bool PutBackEarlier(const std::string& folder, const std::string& staging) {
  const std::string earlier = In(staging, kEarlier);
  struct stat status {};
  if (!Exists(earlier, &status) || !S_ISDIR(status.st_mode)) {
    return true;  // nothing set aside, or not by a run: a link is never followed out
  }
  std::error_code error;
  bool allBack = true;
  for (const auto& entry : std::filesystem::directory_iterator(earlier, error)) {
    const std::string name = entry.path().filename().string();
    if (MoveWithoutReplacing(In(earlier, name), In(folder, name)) != 0) {
      allBack = false;  // kept, for a later run to try again; never lost
    }
  }
  return allBack;
}

// Takes an uncommitted run back out of `folder`: its new files out, the earlier ones in. Its
// list of new files goes first, so that a second attempt never removes a file of that name
// which appeared since.
void Undo(const std::string& folder, const std::string& staging) {
  const std::string newNames = In(staging, kNewNames);
  const std::string placing = ReadRegularFile(In(staging, kPlacing), kSmallFile);
  for (const std::string& name : ReadNameList(newNames)) {
    struct stat status {};
    const std::string there = In(folder, name);
    if (!Exists(there, &status) || !S_ISREG(status.st_mode)) {
      continue;
    }
    const bool movedIn = !Exists(In(staging, name));
    // A kill between claiming the name and moving over the claim leaves it empty.
    const bool claimed = name == placing && status.st_size == 0;
    if (movedIn || claimed) {
      ::unlink(there.c_str());
    }
  }
  ::unlink(newNames.c_str());
  ::unlink(In(staging, kPlacing).c_str());
  if (PutBackEarlier(folder, staging)) {
    RemoveTree(staging);
  }
}

}  // namespace

std::unique_ptr<StagedRun> StagedRun::Open(const std::string& folder, Fault& fault) {
  std::string pattern = In(folder, kStagingPrefix) + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    fault = FaultFromErrno(errno);
    return nullptr;
  }
  return std::unique_ptr<StagedRun>(new StagedRun(folder, std::move(pattern)));
}

StagedRun::~StagedRun() {
  if (committed_) {
    RemoveTree(staging_);  // with the earlier files a replace set aside
  } else {
    Undo(folder_, staging_);
  }
}

std::string StagedRun::Path(std::string_view name) const { return In(staging_, name); }

bool StagedRun::Commit(const std::vector<std::string>& names, bool replace, Fault& fault) {
  const auto fail = [&](int number, std::string_view name) {
    fault = FaultFromErrno(number);
    fault.file = std::string(name);
    Undo(folder_, staging_);
    return false;
  };
  // What the folder's list will say: this run's files, and an earlier run's kept beside them.
  std::vector<std::string> listed = names;
  if (!replace) {
    for (std::string& name : ReadNameList(In(folder_, kManifestName))) {
      if (std::find(names.begin(), names.end(), name) == names.end() && Exists(In(folder_, name))) {
        listed.push_back(std::move(name));
      }
    }
  }
  if (const int number = WriteNameList(In(staging_, kNewNames), names)) {
    return fail(number, kNewNames);
  }
  if (const int number = WriteNameList(In(staging_, kManifestName), listed)) {
    return fail(number, kManifestName);
  }
  if (replace) {
    const std::string earlier = In(staging_, kEarlier);
    if (::mkdir(earlier.c_str(), 0700) != 0) {
      return fail(errno, kEarlier);
    }
    std::vector<std::string> aside = EarlierFiles(folder_, names);
    if (Exists(In(folder_, kManifestName))) {
      aside.emplace_back(kManifestName);
    }
    for (const std::string& name : aside) {
      if (::rename(In(folder_, name).c_str(), In(earlier, name).c_str()) != 0) {
        return fail(errno, name);
      }
    }
  }
  const std::string placing = In(staging_, kPlacing);
  for (const std::string& name : names) {
    if (const int number = WriteMarker(placing, name)) {
      return fail(number, name);
    }
    const int number = MoveWithoutReplacing(Path(name), In(folder_, name));
    ::unlink(placing.c_str());
    if (number != 0) {
      return fail(number, name);
    }
  }
  // The moment the run is complete.
  if (::rename(In(staging_, kManifestName).c_str(), In(folder_, kManifestName).c_str()) != 0) {
    return fail(errno, kManifestName);
  }
  committed_ = true;
  return true;
}

std::vector<std::string> EarlierFiles(const std::string& folder,
                                      const std::vector<std::string>& names) {
  std::set<std::string> earlier;
  for (std::string& name : ReadNameList(In(folder, kManifestName))) {
    struct stat status {};
    if (Exists(In(folder, name), &status) && S_ISREG(status.st_mode)) {
      earlier.insert(std::move(name));
    }
  }
  for (const std::string& name : names) {
    struct stat status {};
    if (Exists(In(folder, name), &status) && !S_ISDIR(status.st_mode)) {
      earlier.insert(name);
    }
  }
  return {earlier.begin(), earlier.end()};
}

void RecoverDeadRuns(const std::string& folder) {
  std::error_code error;
  std::vector<std::string> stagings;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    if (name.starts_with(kStagingPrefix) && entry.is_directory(kind) && !entry.is_symlink(kind)) {
      stagings.push_back(name);
    }
  }
  for (const std::string& name : stagings) {
    const std::string staging = In(folder, name);
    const long process = StagingProcess(staging, name);
    if (ProcessRuns(process)) {
      continue;
    }
    if (Exists(In(staging, kManifestName))) {
      Undo(folder, staging);  // died before it was complete
    } else if (Exists(In(staging, kOlderHold))) {
      if (PutBackEarlier(folder, staging)) {  // an earlier version's: keep every earlier file
        RemoveTree(staging);
      }
    } else {
      RemoveTree(staging);  // died while drawing, or complete with only leftovers to go
    }
  }
  RemoveDeadTemporaries(folder);
}

}  // namespace tessorin::folder
