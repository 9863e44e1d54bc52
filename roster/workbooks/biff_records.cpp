/*
 * Reads BIFF record streams. BiffCursor steps through a stream's records, each a 4-byte
 * little-endian header (type, then body length) and its body. BiffReader treats a record and its
 * CONTINUE records as an ordered list of byte pieces and reads numbers, skips and strings across
 * their boundaries. Only Characters treats a boundary specially, taking the width flag that begins
 * the next piece.
 */
#include "biff_records.h"

#include <algorithm>

namespace tessorin::roster {

BiffCursor::Step BiffCursor::Next(BiffRecord& record) noexcept {
  if (at_ == stream_.size()) {
    return Step::End;
  }
  // A header needs 4 bytes; fewer left means the stream ends inside a record.
  if (at_ + 4 > stream_.size()) {
    return Step::Cut;
  }
  const std::size_t length = LittleEndian(stream_, at_ + 2, 2);
  if (at_ + 4 + length > stream_.size()) {
    return Step::Cut;
  }
  record = {static_cast<std::uint16_t>(LittleEndian(stream_, at_, 2)),
            stream_.substr(at_ + 4, length)};
  // last_ changes only when a record is taken, so Offset names the start of that record.
  last_ = at_;
  at_ += 4 + length;
  return Step::Record;
}

bool BiffCursor::PeekType(std::uint16_t& type) const noexcept {
  if (at_ + 4 > stream_.size()) {
    return false;
  }
  type = static_cast<std::uint16_t>(LittleEndian(stream_, at_, 2));
  return true;
}

bool BiffReader::NextPiece() {
  // Passes over exhausted and empty pieces, so numbers and skipped bytes run on across records
  // with no marker byte.
  while (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
    ++piece_;
    at_ = 0;
  }
  return piece_ < pieces_.size();
}

bool BiffReader::Number(int width, std::uint32_t& value) {
  value = 0;
  for (int k = 0; k < width; ++k) {
    if (!NextPiece()) {
      return false;
    }
    // Bytes are least significant first: 34 12 with width 2 gives 0x1234.
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(pieces_[piece_][at_++]))
             << (8 * k);
  }
  return true;
}

bool BiffReader::Skip(std::uint64_t bytes) {
  while (bytes > 0) {
    if (!NextPiece()) {
      return false;
    }
    const std::uint64_t step = std::min<std::uint64_t>(bytes, pieces_[piece_].size() - at_);
    at_ += step;
    bytes -= step;
  }
  return true;
}

bool BiffReader::Characters(std::uint32_t count, bool wide, CellText& text) {
  std::u16string chunk;
  while (count > 0) {
    // The next piece's first byte holds the new width in bit 0, so a string can switch between
    // one- and two-byte characters partway through.
    if (piece_ < pieces_.size() && at_ >= pieces_[piece_].size()) {
      // Characters go on in the next record, which first restates their width.
      ++piece_;
      at_ = 0;
      if (piece_ >= pieces_.size() || pieces_[piece_].empty()) {
        return false;
      }
      wide = (static_cast<unsigned char>(pieces_[piece_][at_++]) & 1) != 0;
    }
    if (piece_ >= pieces_.size()) {
      return false;
    }
    const std::string_view piece = pieces_[piece_];
    const std::size_t width = wide ? 2 : 1;
    // Only whole characters are taken from this piece: 5 bytes left at width 2 gives 2.
    const std::size_t fit = std::min<std::size_t>(count, (piece.size() - at_) / width);
    if (fit == 0) {
      return false;  // half a character at a record's end
    }
    chunk.clear();
    for (std::size_t k = 0; k < fit; ++k, at_ += width) {
      chunk += static_cast<char16_t>(wide ? LittleEndian(piece, at_, 2)
                                          : static_cast<unsigned char>(piece[at_]));
    }
    text.Append(chunk);
    count -= static_cast<std::uint32_t>(fit);
  }
  return true;
}

bool BiffReader::String(int lengthWidth, CellText& text) {
  std::uint32_t length = 0;
  std::uint32_t flags = 0;
  std::uint32_t runs = 0;
  std::uint32_t extra = 0;
  // Flag 0x01 means two-byte characters, 0x08 a 2-byte count of formatting runs, 0x04 a 4-byte
  // size of phonetic data, read in that order; each run takes 4 bytes after the characters.
  if (!Number(lengthWidth, length) || !Number(1, flags) ||
      ((flags & 0x08) != 0 && !Number(2, runs)) || ((flags & 0x04) != 0 && !Number(4, extra))) {
    return false;
  }
  // Formatting runs and phonetic data follow the characters; they are not the text.
  return Characters(length, (flags & 0x01) != 0, text) && Skip(4ULL * runs) && Skip(extra);
}

}  // namespace tessorin::roster
