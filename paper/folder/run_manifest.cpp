/*
 * Reads and writes the plain-text name lists that record a run's files. WriteNameList creates a
 * list exclusively, under a comment header, through WriteAll. ReadNameList reads it back through
 * ReadRegularFile under a size cap and keeps only lines IsPlainName accepts, so a list can name
 * neither a path nor the program's hidden files.
 */
#include "run_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessorin::folder {
namespace {

// Far past any class: 20,000 pupils' names and the class files.
constexpr std::size_t kMaxListBytes = 4 << 20;

}  // namespace

int WriteAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried; a write of zero bytes is reported as EIO rather than
    // retried.
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return written < 0 ? errno : EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string ReadRegularFile(const std::string& path, std::size_t limit) {
  std::string text;
  // O_NONBLOCK stops the open from waiting on a FIFO; fstat then turns away anything not regular
  // before any read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return text;
  }
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) <= limit) {
    text.resize(static_cast<std::size_t>(status.st_size));
    // One pread: a short read keeps only what came, and a failed one leaves the text empty, as a
    // missing file does.
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return text;
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && !name.starts_with(".tessorin") &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         name.size() <= 255;
}

std::vector<std::string> ReadNameList(const std::string& path) {
  std::vector<std::string> names;
  const std::string text = ReadRegularFile(path, kMaxListBytes);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without '\n' is still taken.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.starts_with('#') && IsPlainName(line)) {
      names.emplace_back(line);
    }
  }
  return names;
}

int WriteNameList(const std::string& path, const std::vector<std::string>& names) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    return errno;
  }
  // Both lines start with '#', which ReadNameList skips, so the header never reads back as a name.
  std::string text =
      "# Written by Tessorin: the files its runs put in this folder. Replacing them with a new\n"
      "# run removes exactly these.\n";
  for (const std::string& name : names) {
    text.append(name).push_back('\n');
  }
  int number = WriteAll(fd, text);
  if (::close(fd) != 0 && number == 0) {
    number = errno;
  }
  return number;
}

}  // namespace tessorin::folder
