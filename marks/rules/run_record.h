#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_shape.h"
#include "worksheet/aimed_groups.h"

namespace tessorin::marks {

/// The run record's file name, written beside a class run's PDFs.
inline constexpr std::string_view kRunRecordName = "出题记录.json";

/// What identifies a run's sets wherever its marks travel: the same class, seed, first set and
/// choice of one set for all always means the same problems for the same places in the list.
struct RunKey {
  std::string className;  // UTF-8, as the run's headers print it
  std::uint32_t seed = 0;
  std::uint64_t firstSet = 1;
  bool sameSet = false;
  std::strong_ordering operator<=>(const RunKey&) const = default;
};

/// One pupil of a run: their number (as their file is numbered), their name, and their set.
struct RecordPupil {
  int number = 0;
  std::string name;  // UTF-8
  std::uint64_t set = 1;
  std::optional<SetAim> aim{};  // the weights their set was aimed by, for an aimed set
  bool operator==(const RecordPupil&) const = default;
};

/// A class run, as a record that lets the marks name every problem each pupil had.
struct RunRecord {
  RunKey key;
  int firstPage = 1;  // the worksheet pages the run printed, 1 to 40
  int lastPage = 40;
  std::string part = "problems";  // what each pupil's file holds: problems, answers or both
  int classFiles = 1;             // the class's files come in this many parts
  std::string date;               // YYYY-MM-DD, the day of the run
  std::string program;            // which program wrote it, with its version
  std::vector<RecordPupil> pupils;
  bool operator==(const RunRecord&) const = default;
};

/// The pupils of a run of `names` in list order from `firstSet`: numbered from 1, each with the
/// next set, or every one with `firstSet` when the class shares one set.
[[nodiscard]] std::vector<RecordPupil> NumberedPupils(const std::vector<std::string>& names,
                                                      std::uint64_t firstSet, bool sameSet);

/// Whether any pupil of `record` has an aimed set.
[[nodiscard]] bool IsAimed(const RunRecord& record) noexcept;

/// The record as the file holds it: JSON, UTF-8, with its format and version (2 when a set is
/// aimed: a Tessorin that cannot make aimed sets says it is too old, rather than make other sets).
[[nodiscard]] std::string RunRecordText(const RunRecord& record);

/// Why a record or a marks file was not read.
enum class FileFault {
  kTooLarge,      // past what any school's file holds
  kNotJson,       // not JSON, or nested past any the program writes
  kNotOurs,       // JSON, but not this kind of file
  kNewerVersion,  // written by a newer Tessorin
  kBadEntry,      // a field missing, of the wrong type or out of its range
};

/// Why `text` cannot be a file of `kind` in `format`, up to `version`, from one pass over its
/// JSON before any tree of it is built; nothing when it has the format's shape.
[[nodiscard]] std::optional<FileFault> ShapeFault(std::string_view text, FileKind kind,
                                                  std::string_view format, std::int64_t version);

/// The fault as a teacher reads it, in Chinese, naming `what` (the kind of file).
[[nodiscard]] std::string ChineseFileFault(FileFault fault, std::string_view what);
/// The same in English, for the command.
[[nodiscard]] std::string EnglishFileFault(FileFault fault, std::string_view what);

/// The record in `text`, or why not.
struct RecordReading {
  std::optional<RunRecord> record;
  FileFault fault = FileFault::kNotJson;
};
[[nodiscard]] RecordReading ReadRunRecord(std::string_view text);

}  // namespace tessorin::marks
