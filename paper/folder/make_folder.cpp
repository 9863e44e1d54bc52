#include "make_folder.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tessorin::folder {

bool MakeFolder(const std::string& folder, Fault& fault) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && std::filesystem::is_directory(folder, error)) {
    return true;
  }
  // create_directories says EEXIST when a file stands where a folder should.
  const int number = error.value() == EEXIST || !error ? ENOTDIR : error.value();
  fault = FaultFromErrno(number);
  if (fault.kind == FaultKind::NotAFolder) {
    // The file in the way: the deepest part of the path that is there.
    for (std::filesystem::path at = folder; !at.empty() && at != at.root_path();
         at = at.parent_path()) {
      if (std::filesystem::exists(at, error)) {
        if (!std::filesystem::is_directory(at, error)) {
          fault.file = at.string();
        }
        break;
      }
    }
  }
  return false;
}

}  // namespace tessorin::folder
