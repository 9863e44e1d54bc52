#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "roster/rules/class_table.h"

namespace tessorin::roster {

/// Little-endian numbers of `width` bytes at `at`; 0 past the end.
[[nodiscard]] std::uint32_t LittleEndian(std::string_view bytes, std::size_t at,
                                         int width) noexcept;

/// One record of an Excel workbook stream (BIFF): its type and its body.
struct BiffRecord {
  std::uint16_t type = 0;
  std::string_view body;
};

/// The records of a workbook stream from `at`, as far as they are whole.
[[nodiscard]] std::vector<BiffRecord> BiffRecords(std::string_view stream, std::size_t at);

/// Reads across a record and the CONTINUE records after it, as a string table or a long text
/// runs on: characters that cross into the next record restate whether they take one byte or
/// two; other data simply goes on.
class BiffReader {
public:
  explicit BiffReader(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {}

  [[nodiscard]] bool Number(int width, std::uint32_t& value);
  [[nodiscard]] bool Skip(std::uint64_t bytes);
  /// `count` characters, each one byte (Latin-1) or two (UTF-16LE) as `wide` says.
  [[nodiscard]] bool Characters(std::uint32_t count, bool wide, CellText& text);
  /// A whole string as BIFF8 writes it: length, flags, characters, and formatting to skip.
  [[nodiscard]] bool String(int lengthWidth, CellText& text);

private:
  bool NextPiece();
  std::vector<std::string_view> pieces_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
};

}  // namespace tessorin::roster
