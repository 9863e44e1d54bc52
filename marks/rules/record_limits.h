#pragma once

#include <cstddef>
#include <cstdint>

// What the run records and marks files may hold: far past any school, and the bounds that keep a
// crafted file from costing more than its size.
namespace tessorin::marks::limits {

inline constexpr std::size_t kRecordBytes = 8u << 20;      // a year group's record is ~100 KiB
// A class's year of marks is 1.6 MiB; the tree of a file's JSON takes about ten times the file.
inline constexpr std::size_t kMarksFileBytes = 16u << 20;
inline constexpr int kJsonDepth = 6;
inline constexpr std::size_t kTextBytes = 400;  // a class or a name, 100 characters and more
inline constexpr int kPupilsPerRun = 20000;
inline constexpr std::size_t kRunsPerFile = 10000;
inline constexpr std::size_t kMarksPerFile = 1'000'000;
inline constexpr std::int64_t kMaxSet = 10000000;  // --set reaches 100000, a list 20000 more
inline constexpr std::int64_t kMaxSeconds = 24 * 60 * 60;

}  // namespace tessorin::marks::limits
