/*
 * Extracts one named stream from an OLE2 compound file. Container reads the sector size from the
 * header and builds the sector allocation table from the header's FAT list and any DIFAT chain.
 * Chain and MiniChain then follow sector chains, bounded by the file's sector count so that loops
 * end. CompoundStream reads the directory, walks the root's children through sibling links
 * visiting each entry once, and reads the match from the mini stream or from regular sectors by
 * its size. Every failure is reported as Damaged with an English and a Chinese reason.
 */
#include "compound_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessorin::roster {
namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// The header itself lists the first 109 FAT sectors, from offset 0x4C.
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::size_t kEntry = 128;
// Entry types, read from byte 66 of a directory entry.
constexpr int kStorage = 1;
constexpr int kStream = 2;
constexpr int kRoot = 5;

// Little-endian; a read past the end yields kEndOfChain, so a cut table ends a chain.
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

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

class Container {
public:
  explicit Container(std::string_view file) : file_(file) {}

  bool Load() {
    // The sector shift must be 9 or 12, giving 512- or 4096-byte sectors.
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
    // hops is bounded by sectors_, so a DIFAT chain that loops still ends.
    for (std::size_t hops = 0; difat < kEndOfChain && hops < sectors_; ++hops) {
      // The last slot of each DIFAT sector links to the next one: in a 512-byte sector, 127 FAT
      // sector numbers and one link.
      const std::size_t per = sectorSize_ / 4 - 1;
      for (std::size_t i = 0; i < per; ++i) {
        fatSectors.push_back(Read32(file_, Offset(difat) + 4 * i));
      }
      difat = Read32(file_, Offset(difat) + 4 * per);
    }
    for (const std::uint32_t sector : fatSectors) {
      // Marker values at kEndOfChain - 2 and above are passed over, and the table stops growing
      // once it holds more than sectors_ entries.
      if (sector >= kEndOfChain - 2 || fat_.size() > sectors_) {
        continue;
      }
      if (Offset(sector) + sectorSize_ > file_.size()) {
        return false;  // the allocation table itself lies past the end
      }
      for (std::size_t i = 0; i < sectorSize_ / 4; ++i) {
        fat_.push_back(Read32(file_, Offset(sector) + 4 * i));
      }
    }
    return true;
  }

  // The bytes of the chain that starts at `start`: exactly `size` of them, or nothing when the
  // chain ends early, leaves the file or loops. A size of npos takes the whole chain.
  std::optional<std::string> Chain(std::uint32_t start, std::size_t size) const {
    std::string bytes;
    std::uint32_t sector = start;
    for (std::size_t hops = 0; bytes.size() < size; ++hops) {
      // Only an unsized read ends cleanly at the end-of-chain marker; a sized read that meets it
      // fails the next check, as the marker lies past any table.
      if (sector == kEndOfChain && size == std::string::npos) {
        return bytes;
      }
      // Bounding hops by the file's sector count makes a looping chain fail instead of repeating.
      if (sector >= fat_.size() || hops >= sectors_ ||
          Offset(sector) + sectorSize_ > file_.size()) {
        return std::nullopt;
      }
      bytes += file_.substr(Offset(sector), sectorSize_);
      sector = fat_[sector];
    }
    // Whole sectors are copied, so the last one is trimmed: 700 bytes in 512-byte sectors reads
    // 1024 and keeps 700.
    bytes.resize(size);
    return bytes;
  }

  // A stream held in the mini stream, in 64-byte sectors, with the same checks.
  std::optional<std::string> MiniChain(std::uint32_t start, std::size_t size,
                                       const std::string& miniStream) const {
    // The mini FAT starts at the sector named at header offset 0x3C and is read whole on each
    // call.
    const std::optional<std::string> miniFat = Chain(Read32(file_, 0x3C), std::string::npos);
    if (!miniFat) {
      return std::nullopt;
    }
    const std::size_t entries = miniFat->size() / 4;
    std::string bytes;
    std::uint32_t sector = start;
    for (std::size_t hops = 0; bytes.size() < size; ++hops) {
      // Mini sector n lies at n * 64 within the mini stream; the hop bound is the mini FAT's entry
      // count, so a looping mini chain fails.
      const std::size_t at = std::size_t{sector} * kMiniSectorSize;
      if (sector >= entries || hops >= entries || at + kMiniSectorSize > miniStream.size()) {
        return std::nullopt;
      }
      bytes += miniStream.substr(at, kMiniSectorSize);
      sector = Read32(*miniFat, 4 * std::size_t{sector});
    }
    bytes.resize(size);
    return bytes;
  }

  // Sector 0 follows the one-sector header: with 512-byte sectors, sector 3 starts at 2048.
  std::size_t Offset(std::uint32_t sector) const { return (std::size_t{sector} + 1) * sectorSize_; }

  std::string_view file_;
  std::size_t sectorSize_ = 512;
  std::size_t sectors_ = 0;
  std::vector<std::uint32_t> fat_;
};

std::u16string EntryName(std::string_view entry) {
  // The length at byte 64 is in bytes and is capped at the 64-byte name field; the name also stops
  // at a zero unit.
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

CompoundLookup Damaged(std::u16string why, std::u16string whyChinese) {
  return {CompoundLookup::Outcome::Damaged, {}, std::move(why), std::move(whyChinese)};
}

}  // namespace

bool IsCompoundFile(std::string_view file) noexcept { return file.starts_with(kSignature); }

CompoundLookup CompoundStream(std::string_view file, std::u16string_view name) {
  Container container(file);
  // The header's FAT list runs up to byte 512, so a shorter file cannot hold it.
  if (!IsCompoundFile(file) || file.size() < 512 || !container.Load()) {
    return Damaged(u"its container header is damaged", u"文件头已损坏");
  }
  const std::optional<std::string> directory =
      container.Chain(Read32(file, 0x30), std::string::npos);
  // Entry 0 must be the root storage.
  if (!directory || directory->size() < kEntry || (*directory)[66] != kRoot) {
    return Damaged(u"its directory is damaged or cut short", u"目录已损坏或不完整");
  }
  const std::size_t entries = directory->size() / kEntry;
  const auto entry = [&](std::uint32_t id) {
    return std::string_view(*directory).substr(std::size_t{id} * kEntry, kEntry);
  };
  // The root's children form a tree through their left and right siblings; each entry is
  // visited at most once, so a crafted loop ends.
  std::vector<bool> seen(entries, false);
  // The walk starts at the root's child (byte 76) and follows left and right siblings (bytes 68
  // and 72); storages met on the way are not entered, so only the root's direct children are
  // searched.
  std::vector<std::uint32_t> stack{Read32(entry(0), 76)};
  std::optional<std::uint32_t> found;
  while (!stack.empty()) {
    const std::uint32_t id = stack.back();
    stack.pop_back();
    if (id == kNoStream) {
      continue;
    }
    // A revisited entry or entry 0 means a cycle, and an id past the directory is out of range.
    if (id >= entries || id == 0 || seen[id]) {
      return Damaged(u"its directory tree is damaged", u"目录树已损坏");
    }
    seen[id] = true;
    const std::string_view at = entry(id);
    if (at[66] != kStream && at[66] != kStorage) {
      return Damaged(u"its directory tree is damaged", u"目录树已损坏");
    }
    stack.push_back(Read32(at, 68));
    stack.push_back(Read32(at, 72));
    // Siblings are pushed before the name check, so the whole tree is scanned and a second match
    // is caught.
    if (at[66] == kStream && SameName(EntryName(at), name)) {
      if (found) {
        return Damaged(u"it holds two streams of one name", u"有两个同名的数据流");
      }
      found = id;
    }
  }
  if (!found) {
    // A default CompoundLookup reports Missing.
    return {};
  }
  const std::string_view at = entry(*found);
  // The stream size is the 32-bit value at byte 120.
  const std::size_t size = Read32(at, 120);
  if (size > file.size()) {
    return Damaged(u"a stream is longer than the file", u"数据流比文件还长");
  }
  std::optional<std::string> bytes;
  // Streams smaller than the cutoff at header offset 0x38 live in the mini stream, which is the
  // root entry's own chain (start at byte 116, size at byte 120).
  if (size < Read32(file, 0x38)) {
    const std::size_t rootSize = Read32(entry(0), 120);
    const std::optional<std::string> miniStream =
        rootSize <= file.size() ? container.Chain(Read32(entry(0), 116), rootSize) : std::nullopt;
    bytes = miniStream ? container.MiniChain(Read32(at, 116), size, *miniStream) : std::nullopt;
  } else {
    bytes = container.Chain(Read32(at, 116), size);
  }
  if (!bytes) {
    return Damaged(u"a stream is cut short or runs past the end of the file",
                   u"数据流不完整或超出了文件末尾");
  }
  return {CompoundLookup::Outcome::Found, std::move(*bytes), {}, {}};
}

}  // namespace tessorin::roster
