#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessorin::folder {

/// The list, in a folder, of the files Tessorin's runs wrote there and left: replacing an
/// earlier run removes these and nothing else, however much another file looks like a pupil's.
inline constexpr std::string_view kManifestName = ".tessorin-files.txt";

/// Whether `name` may name a run's file: a plain name in the folder, not one of the program's
/// own hidden files, never a path.
[[nodiscard]] bool IsPlainName(std::string_view name);

/// The plain names listed in the file at `path`, one a line ('#' starts a comment); nothing when
/// it is missing, not a regular file or past a size no run writes.
[[nodiscard]] std::vector<std::string> ReadNameList(const std::string& path);

/// Writes all of `bytes` to `fd`, through short writes and interruptions: 0, or the errno value.
[[nodiscard]] int WriteAll(int fd, std::string_view bytes) noexcept;

/// Up to `limit` bytes of the regular file at `path`; nothing when it is missing, too long or not
/// a regular file (a planted FIFO or device is never read from, a link never followed).
[[nodiscard]] std::string ReadRegularFile(const std::string& path, std::size_t limit);

/// Writes `names`, one a line, as a new file at `path`: 0, or the errno value.
[[nodiscard]] int WriteNameList(const std::string& path, const std::vector<std::string>& names);

}  // namespace tessorin::folder
