#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessorin::roster {

/// The bytes of the stream called `name` in an OLE2 compound file (the container of .xls,
/// .et, old .doc and .wps, and of password-protected .xlsx), or nothing when the file is not
/// one or has no such stream. Every chain is bounded by the file's own size, so a crafted
/// container can neither loop nor read past its end.
[[nodiscard]] std::optional<std::string> CompoundStream(std::string_view file,
                                                        std::u16string_view name);

/// Whether the bytes start as a compound file does.
[[nodiscard]] bool IsCompoundFile(std::string_view file) noexcept;

}  // namespace tessorin::roster
