#pragma once

#include <cstddef>
#include <cstdint>

// What the run records and marks files may hold: far past any school, and the bounds that keep a
// crafted file from costing more than its size.
namespace tessorin::marks::limits {

inline constexpr std::size_t kRecordBytes = 8u << 20;      // a year group's record is ~100 KiB
inline constexpr std::size_t kMarksFileBytes = 64u << 20;  // a school's year is ~50 MiB
inline constexpr int kJsonDepth = 6;
inline constexpr std::size_t kTextBytes = 400;  // a class or a name, 100 characters and more
inline constexpr int kPupilsPerRun = 20000;
inline constexpr std::int64_t kMaxSet = 10000000;  // --set reaches 100000, a list 20000 more
inline constexpr std::int64_t kMaxSeconds = 24 * 60 * 60;

}  // namespace tessorin::marks::limits
