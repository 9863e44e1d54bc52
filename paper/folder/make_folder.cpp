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
  return false;
}

}  // namespace tessorin::folder
