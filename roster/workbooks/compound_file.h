#pragma once

#include <string>
#include <string_view>

namespace tessorin::roster {

/// What looking for a stream in an OLE2 compound file (the container of .xls, .et, old .doc
/// and .wps, and of password-protected .xlsx) came to.
struct CompoundLookup {
  enum class Outcome { Found, Missing, Damaged };
  Outcome outcome = Outcome::Missing;
  std::string bytes;   // the stream, when found
  std::u16string why;  // when damaged: what, in English
  std::u16string whyChinese;
};

/// The stream called `name` (in any case, as the format compares names), found by walking the
/// directory's tree from the root as the format defines it: an entry outside the tree is never
/// read, and two streams of one name are a damaged file. The stream must be whole: a chain that
/// ends early, runs past the file's end or loops is damaged, never read in part.
[[nodiscard]] CompoundLookup CompoundStream(std::string_view file, std::u16string_view name);

/// Whether the bytes start as a compound file does.
[[nodiscard]] bool IsCompoundFile(std::string_view file) noexcept;

}  // namespace tessorin::roster
