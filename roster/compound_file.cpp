#include "compound_file.h"

#include <cstdint>
#include <vector>

namespace tessorin::roster {
namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kMiniSectorSize = 64;

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  if (at + 4 > bytes.size()) {
    return kEndOfChain;
  }
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return value;
}

std::uint16_t Read16(std::string_view bytes, std::size_t at) {
  if (at + 2 > bytes.size()) {
    return 0;
  }
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

class Container {
public:
  explicit Container(std::string_view file) : file_(file) {}

  bool Load() {
    const std::uint16_t shift = Read16(file_, 0x1E);
    if (shift != 9 && shift != 12) {
      return false;
    }
    sectorSize_ = std::size_t{1} << shift;
    sectors_ = file_.size() / sectorSize_;  // an upper bound on every chain's length
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderFatEntries; ++i) {
      fatSectors.push_back(Read32(file_, 0x4C + 4 * i));
    }
    // Further FAT sectors are listed in a chain of DIFAT sectors, each ending with the next.
    std::uint32_t difat = Read32(file_, 0x44);
    for (std::size_t hops = 0; difat < kEndOfChain && hops < sectors_; ++hops) {
      const std::size_t per = sectorSize_ / 4 - 1;
      for (std::size_t i = 0; i < per; ++i) {
        fatSectors.push_back(Read32(file_, Offset(difat) + 4 * i));
      }
      difat = Read32(file_, Offset(difat) + 4 * per);
    }
    for (const std::uint32_t sector : fatSectors) {
      if (sector >= kEndOfChain - 2 || fat_.size() > sectors_) {
        continue;
      }
      for (std::size_t i = 0; i < sectorSize_ / 4; ++i) {
        fat_.push_back(Read32(file_, Offset(sector) + 4 * i));
      }
    }
    return true;
  }

  // The bytes of the chain that starts at `start`, at most `size` of them.
  std::string Chain(std::uint32_t start, std::size_t size) const {
    std::string bytes;
    for (std::uint32_t sector = start; sector < fat_.size() && bytes.size() < size;
         sector = fat_[sector]) {
      if (bytes.size() / sectorSize_ >= sectors_ || Offset(sector) >= file_.size()) {
        break;  // a loop, or a sector past the end
      }
      bytes += file_.substr(Offset(sector), sectorSize_);
    }
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
  }

  // A stream held in the mini stream, in 64-byte sectors.
  std::string MiniChain(std::uint32_t start, std::size_t size, std::uint32_t rootStart,
                        std::size_t rootSize) const {
    const std::string miniStream = Chain(rootStart, rootSize);
    const std::string miniFatBytes = Chain(Read32(file_, 0x3C), file_.size());
    std::string bytes;
    const std::size_t entries = miniFatBytes.size() / 4;
    for (std::uint32_t sector = start; sector < entries && bytes.size() < size;
         sector = Read32(miniFatBytes, 4 * std::size_t{sector})) {
      const std::size_t at = std::size_t{sector} * kMiniSectorSize;
      if (bytes.size() / kMiniSectorSize >= entries || at >= miniStream.size()) {
        break;
      }
      bytes += miniStream.substr(at, kMiniSectorSize);
    }
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
  }

  std::size_t Offset(std::uint32_t sector) const { return (std::size_t{sector} + 1) * sectorSize_; }

  std::string_view file_;
  std::size_t sectorSize_ = 512;
  std::size_t sectors_ = 0;
  std::vector<std::uint32_t> fat_;
};

std::u16string EntryName(std::string_view entry) {
  const std::size_t bytes = std::min<std::size_t>(Read16(entry, 64), 64);
  std::u16string name;
  for (std::size_t at = 0; at + 1 < bytes; at += 2) {
    const char16_t c = Read16(entry, at);
    if (c == 0) {
      break;
    }
    name += c;
  }
  return name;
}

}  // namespace

bool IsCompoundFile(std::string_view file) noexcept { return file.starts_with(kSignature); }

std::optional<std::string> CompoundStream(std::string_view file, std::u16string_view name) {
  Container container(file);
  if (!IsCompoundFile(file) || file.size() < 512 || !container.Load()) {
    return std::nullopt;
  }
  const std::string directory = container.Chain(Read32(file, 0x30), file.size());
  constexpr std::size_t kEntry = 128;
  const std::uint32_t rootStart = Read32(directory, 116);
  const std::uint32_t rootSize = Read32(directory, 120);
  for (std::size_t at = 0; at + kEntry <= directory.size(); at += kEntry) {
    const std::string_view entry = std::string_view(directory).substr(at, kEntry);
    if (entry[66] != 2 || EntryName(entry) != name) {
      continue;  // not a stream, or another one
    }
    const std::uint32_t start = Read32(entry, 116);
    const std::size_t size = std::min<std::size_t>(Read32(entry, 120), file.size());
    if (size < Read32(file, 0x38)) {
      return container.MiniChain(start, size, rootStart,
                                 std::min<std::size_t>(rootSize, file.size()));
    }
    return container.Chain(start, size);
  }
  return std::nullopt;
}

}  // namespace tessorin::roster
