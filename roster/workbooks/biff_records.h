#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "roster/little_endian.h"
#include "roster/rules/class_table.h"

namespace tessorin::roster {

/// One record of an Excel workbook stream (BIFF): its type and its body.
struct BiffRecord {
  std::uint16_t type = 0;
  std::string_view body;
};

/// Records of one workbook stream read at most, counting a stream read again for another
/// sheet: a 10 MiB file of empty records has 2.6 million.
inline constexpr std::uint64_t kMaxBiffRecords = 4'000'000;

/// Walks a workbook stream's records from an offset, one at a time, holding none.
class BiffCursor {
public:
  BiffCursor(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}

  enum class Step { Record, End, Cut };
  /// The next record; End where the stream ends between records, Cut where it ends inside one.
  [[nodiscard]] Step Next(BiffRecord& record) noexcept;
  /// The next record's type without taking it, or nothing at the end.
  [[nodiscard]] bool PeekType(std::uint16_t& type) const noexcept;
  /// Where the record last taken starts.
  [[nodiscard]] std::size_t Offset() const noexcept { return last_; }

private:
  std::string_view stream_;
  std::size_t at_;
  std::size_t last_ = 0;
};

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
