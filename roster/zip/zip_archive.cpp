#include "zip_archive.h"

#include <algorithm>

#include "crc32.h"
#include "roster/little_endian.h"
#include "roster/rules/roster_limits.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

constexpr std::string_view kEndSignature("PK\x05\x06", 4);
constexpr std::string_view kEntrySignature("PK\x01\x02", 4);
constexpr std::string_view kHeaderSignature("PK\x03\x04", 4);
constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x0001;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string LowerName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

std::u16string Part(std::string_view name) { return {name.begin(), name.end()}; }

RosterProblem Damaged(std::string_view part, std::u16string english, std::u16string chinese) {
  RosterProblem problem{Kind::DamagedWorkbook, 0, Part(part), std::move(english)};
  problem.chineseDetail = std::move(chinese);
  return problem;
}

}  // namespace

bool ZipArchive::Open(RosterProblem& problem) {
  if (bytes_.size() < kEndRecord) {
    problem = {Kind::NotAWorkbook};
    return false;
  }
  // The end record is the last one in the file: after it only its own comment may follow.
  const std::size_t earliest =
      bytes_.size() - std::min(bytes_.size(), kEndRecord + kLongestComment);
  std::size_t end = bytes_.rfind(kEndSignature, bytes_.size() - kEndRecord);
  while (end != std::string_view::npos && end >= earliest &&
         end + kEndRecord + LittleEndian(bytes_, end + 20, 2) != bytes_.size()) {
    end = end == 0 ? std::string_view::npos : bytes_.rfind(kEndSignature, end - 1);
  }
  if (end == std::string_view::npos || end < earliest) {
    problem = Damaged({}, u"the zip directory is missing (the file is cut short?)",
                      u"找不到压缩包的目录（文件不完整？）");
    return false;
  }
  const std::size_t count = LittleEndian(bytes_, end + 10, 2);
  const std::size_t directorySize = LittleEndian(bytes_, end + 12, 4);
  const std::size_t directoryAt = LittleEndian(bytes_, end + 16, 4);
  if (count == 0xFFFF || directoryAt == 0xFFFFFFFF) {
    problem = {Kind::UnsupportedFormat, 0, {}, u"ZIP64"};
    return false;
  }
  if (count > kMaxZipEntries) {
    problem = {Kind::PastLimit, 0, {}, u"more than 4,096 parts in the zip archive"};
    problem.chineseDetail = u"压缩包里的部件超过 4096 个";
    return false;
  }
  if (directoryAt > end || directorySize > end - directoryAt) {
    problem = Damaged({}, u"the zip directory lies outside the file", u"压缩包的目录超出了文件");
    return false;
  }
  std::size_t at = directoryAt;
  std::size_t declared = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + 46 > end || bytes_.substr(at, 4) != kEntrySignature) {
      problem = Damaged({}, u"the zip directory is damaged", u"压缩包的目录已损坏");
      return false;
    }
    ZipEntry entry;
    entry.flags = static_cast<std::uint16_t>(LittleEndian(bytes_, at + 8, 2));
    entry.method = static_cast<std::uint16_t>(LittleEndian(bytes_, at + 10, 2));
    entry.crc = static_cast<std::uint32_t>(LittleEndian(bytes_, at + 16, 4));
    entry.packedSize = LittleEndian(bytes_, at + 20, 4);
    entry.size = LittleEndian(bytes_, at + 24, 4);
    const std::size_t nameLength = LittleEndian(bytes_, at + 28, 2);
    const std::size_t extraLength = LittleEndian(bytes_, at + 30, 2);
    const std::size_t commentLength = LittleEndian(bytes_, at + 32, 2);
    entry.headerOffset = LittleEndian(bytes_, at + 42, 4);
    if (at + 46 + nameLength + extraLength + commentLength > end) {
      problem = Damaged({}, u"the zip directory is damaged", u"压缩包的目录已损坏");
      return false;
    }
    entry.name = std::string(bytes_.substr(at + 46, nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    // Each size is checked before it is added, so no sum of declared sizes can overflow.
    if (entry.size > static_cast<std::size_t>(kMaxUnpackedBytes) - declared) {
      problem = {Kind::TooLarge};
      return false;
    }
    declared += entry.size;
    entries_.push_back(std::move(entry));
  }
  // A name given twice would let two readers see two different parts.
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const ZipEntry& entry : entries_) {
    names.push_back(LowerName(entry.name));
  }
  std::sort(names.begin(), names.end());
  if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
    problem =
        Damaged(*twice, u"the zip archive holds this part twice", u"压缩包里这个部件出现了两次");
    return false;
  }
  return true;
}

const ZipEntry* ZipArchive::Find(std::string_view name) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const ZipEntry& entry) {
    return SameName(entry.name, name);
  });
  return found == entries_.end() ? nullptr : &*found;
}

std::optional<std::string_view> ZipArchive::PackedData(const ZipEntry& entry) const {
  const std::size_t at = entry.headerOffset;
  if (at > bytes_.size() || bytes_.size() - at < 30 || bytes_.substr(at, 4) != kHeaderSignature) {
    return std::nullopt;
  }
  const std::size_t start =
      at + 30 + LittleEndian(bytes_, at + 26, 2) + LittleEndian(bytes_, at + 28, 2);
  if (start > bytes_.size() || entry.packedSize > bytes_.size() - start) {
    return std::nullopt;
  }
  return bytes_.substr(start, entry.packedSize);
}

ZipArchive::Read ZipArchive::ReadPart(std::string_view name, std::string& storage,
                                      std::string_view& bytes, RosterProblem& problem) {
  storage.clear();
  bytes = {};
  const ZipEntry* entry = Find(name);
  if (entry == nullptr) {
    problem = {Kind::MissingPart, 0, Part(name)};
    return Read::Refused;
  }
  if ((entry->flags & kEncrypted) != 0) {
    problem = {Kind::EncryptedWorkbook, 0, Part(entry->name)};
    return Read::Refused;
  }
  const std::optional<std::string_view> packed = PackedData(*entry);
  if (!packed) {
    problem = Damaged(entry->name, u"the part lies past the end of the file (cut short?)",
                      u"这个部件超出了文件末尾（文件不完整？）");
    return Read::Refused;
  }
  if (entry->size > kMaxPartBytes) {
    problem = {Kind::PastLimit, 0, Part(entry->name), u"a part of more than 16 MiB unpacked"};
    problem.chineseDetail = u"一个部件解压后超过 16 MiB";
    return Read::Refused;
  }
  if (entry->size > static_cast<std::size_t>(kMaxUnpackedBytes) - unpacked_) {
    problem = {Kind::TooLarge, 0, Part(entry->name)};
    return Read::Refused;
  }
  unpacked_ += entry->size;
  if (entry->method == kStored) {
    bytes = *packed;
  } else if (entry->method == kDeflated) {
    const auto index = static_cast<std::size_t>(entry - entries_.data());
    switch (codecs_.Inflate(index, *packed, entry->size, storage, bytes)) {
      case Codecs::Inflated::Whole:
        break;
      case Codecs::Inflated::Pending:
        pending_.push_back(index);
        return Read::Pending;
      case Codecs::Inflated::Broken:
        problem = Damaged(entry->name, u"its compressed data is damaged", u"压缩数据已损坏");
        return Read::Refused;
    }
  } else {
    problem = {Kind::UnsupportedFormat, 0, Part(entry->name), u"this compression"};
    return Read::Refused;
  }
  if (bytes.size() != entry->size) {
    problem = Damaged(entry->name, u"its size differs from the zip directory's",
                      u"大小与压缩包目录记载的不符");
    return Read::Refused;
  }
  if (Crc32(bytes) != entry->crc) {
    problem = Damaged(entry->name, u"its checksum (CRC-32) does not match",
                      u"校验和（CRC-32）不符，文件已损坏");
    return Read::Refused;
  }
  return Read::Whole;
}

}  // namespace tessorin::roster
