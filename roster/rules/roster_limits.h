#pragma once

#include <cstdint>

namespace tessorin::roster {

/// Bounds that keep a mistaken or crafted file (a photo, a whole database, a zip bomb) from
/// being read as a class: every reader stops at them, so time and memory follow the file.
inline constexpr std::int64_t kMaxFileBytes = 10LL << 20;
inline constexpr std::int64_t kMaxUnpackedBytes = 32LL << 20;  // a workbook's parts, unpacked
inline constexpr int kMaxPupils = 10000;
/// Rows read at most, passed-over ones (titles, # notes) included.
inline constexpr int kMaxListRows = 2 * kMaxPupils;
/// Sheets a workbook may list.
inline constexpr int kMaxSheets = 64;
/// A class or a name longer than this is no class or name; other cells are cut to it.
inline constexpr int kMaxCellUnits = 100;
/// Filled cells in one row: a class list has a handful of columns.
inline constexpr int kMaxRowCells = 256;
/// The header row is looked for among this many first non-blank rows (titles, notes above it).
inline constexpr int kHeaderSearchRows = 10;
/// Without a header, a table this wide or wider cannot be told apart and needs one.
inline constexpr int kMaxHeaderlessColumns = 8;
/// The last column and row a spreadsheet has (XFD1048576).
inline constexpr int kMaxSheetColumns = 16384;
inline constexpr int kMaxSheetRows = 1048576;

}  // namespace tessorin::roster
