#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessorin::marks {

/// Which of the program's two JSON files a text should be.
enum class FileKind { kMarks, kRecord };

/// What one pass over a file's JSON events found, before any tree of it is built.
struct FileShape {
  bool json = false;            // well-formed JSON
  std::string format;           // the top level's "format", when a string
  std::optional<std::int64_t> version;  // the top level's "version", when an integer
  bool expected = false;        // only the fields the format has, each array within its count
};

/// Walks `text` as JSON events without building it. A tree of a file that holds only the
/// format's own fields costs a bounded multiple of the file; any other field, or an array past
/// what its place may hold, is found here first, so a crafted file never grows a tree.
[[nodiscard]] FileShape ShapeOf(std::string_view text, FileKind kind);

}  // namespace tessorin::marks
