#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_mark.h"
#include "run_record.h"

namespace tessorin::marks {

/// The marks file name a device offers when exporting.
inline constexpr std::string_view kMarksFileName = "批改记录.json";

/// What moves marks between devices: the runs they belong to and the marks themselves.
struct MarksFile {
  std::vector<RunRecord> runs;
  std::vector<PageMark> marks;
};

/// The file's text: JSON, UTF-8, format "tessorin-marks", version 1 (documented in the README).
[[nodiscard]] std::string MarksFileText(const MarksFile& file);

struct MarksReading {
  std::optional<MarksFile> file;
  FileFault fault = FileFault::kNotJson;
};
/// The marks in `text`, or why not: all of it, or nothing.
[[nodiscard]] MarksReading ReadMarksFile(std::string_view text);

/// What a merge did.
struct MergeCount {
  std::size_t added = 0;     // places no mark held before
  std::size_t replaced = 0;  // places whose mark was older
  std::size_t kept = 0;      // places whose own mark was as new or newer
};

/// Merges `incoming` into `marks`: at each place (run, pupil, page) the later mark stays, the
/// one already there when both are as new, so merging the same file twice changes nothing.
/// `marks` ends sorted by place.
MergeCount MergeMarks(std::vector<PageMark>& marks, const std::vector<PageMark>& incoming);

/// Adds the runs of `incoming` that `runs` lacks; a run already known keeps its own record.
void MergeRuns(std::vector<RunRecord>& runs, const std::vector<RunRecord>& incoming);

}  // namespace tessorin::marks
