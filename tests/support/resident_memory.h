#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace tessorin::testing {

/// The process's resident set size in bytes, from /proc/self/statm.
inline std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

/// Resident growth allowed over a soak once warmed up. AddressSanitizer holds freed memory in
/// quarantine, so under it resident size says nothing about leaks (its leak check does).
inline constexpr std::size_t kFlatMemory = 1024 * 1024;

}  // namespace tessorin::testing
