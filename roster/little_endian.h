#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessorin::roster {

/// The little-endian number of `width` bytes (at most 4) at `at`, as zip archives and Excel's
/// records store them; bytes past the end read as 0.
[[nodiscard]] inline std::uint32_t LittleEndian(std::string_view bytes, std::size_t at,
                                                int width) noexcept {
  std::uint32_t value = 0;
  for (int k = width - 1; k >= 0; --k) {
    const std::size_t index = at + static_cast<std::size_t>(k);
    value = value << 8 | (index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0U);
  }
  return value;
}

}  // namespace tessorin::roster
