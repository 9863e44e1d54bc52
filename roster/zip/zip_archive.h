#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/codecs.h"
#include "roster/rules/roster_problem.h"

namespace tessorin::roster {

/// Entries of one zip archive at most: a workbook of 64 sheets has a few hundred.
inline constexpr std::size_t kMaxZipEntries = 4096;
/// One part unpacked at most: the sheet of 10,000 pupils is a few MiB.
inline constexpr std::size_t kMaxPartBytes = 16 << 20;

/// One entry of a zip archive's central directory.
struct ZipEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::size_t packedSize = 0;
  std::size_t size = 0;
  std::size_t headerOffset = 0;
};

/// A zipped workbook (.xlsx, .ods) read from its central directory, as the format defines it.
/// Every part that is read is checked whole before any of it is used: its size against the
/// directory's, its CRC-32, and its place inside the file. All parts read add up to at most
/// kMaxUnpackedBytes, a part read twice counting twice.
class ZipArchive {
public:
  ZipArchive(std::string_view bytes, Codecs& codecs) : bytes_(bytes), codecs_(codecs) {}

  /// Reads the central directory; false with the reason when it is no zip archive a workbook
  /// can be (damaged, too large unpacked, names given twice).
  [[nodiscard]] bool Open(RosterProblem& problem);

  /// The entry of that name (part names match in any case, as packages define), or null.
  [[nodiscard]] const ZipEntry* Find(std::string_view name) const;
  [[nodiscard]] const std::vector<ZipEntry>& Entries() const noexcept { return entries_; }

  /// The raw (stored or deflated) data of an entry, or nothing when it lies outside the file.
  [[nodiscard]] std::optional<std::string_view> PackedData(const ZipEntry& entry) const;

  enum class Read { Whole, Refused, Pending };
  /// Unpacks the part called `name`: `bytes` views it, in `storage` or kept by the codecs, until
  /// the next part is read. Pending: the platform inflates it later (PendingEntries() lists
  /// what to inflate).
  [[nodiscard]] Read ReadPart(std::string_view name, std::string& storage, std::string_view& bytes,
                              RosterProblem& problem);

  [[nodiscard]] const std::vector<std::size_t>& PendingEntries() const noexcept { return pending_; }

private:
  std::string_view bytes_;
  Codecs& codecs_;
  std::vector<ZipEntry> entries_;
  std::size_t unpacked_ = 0;
  std::vector<std::size_t> pending_;
};

}  // namespace tessorin::roster
