#pragma once

#include <cstdint>
#include <string_view>

namespace tessorin::roster {

/// The CRC-32 a zip archive keeps for each entry. Written here because the web edition has no
/// zlib; the desktop's zlib computes the same.
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes) noexcept;

}  // namespace tessorin::roster
