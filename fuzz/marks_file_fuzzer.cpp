// Any bytes, read as a marks file and as a run record: the readers never crash, and whatever
// they accept holds only what a mark may hold and writes back to the same marks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "marks/rules/class_figures.h"
#include "marks/rules/marks_file.h"
#include "marks/rules/problem_kinds.h"
#include "marks/rules/run_record.h"

namespace {

void Require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessorin::marks;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const MarksReading reading = ReadMarksFile(text);
  if (reading.file) {
    for (const PageMark& mark : reading.file->marks) {
      Require(mark.page >= 1 && mark.page <= kPagesPerSet, "a page from 1 to 40");
      Require(!mark.absent || mark.wrong.empty(), "an absent pupil got nothing wrong");
      for (std::size_t i = 0; i < mark.wrong.size(); ++i) {
        Require(mark.wrong[i] >= 1 && mark.wrong[i] <= kProblemsPerPage, "a position 1 to 34");
        Require(i == 0 || mark.wrong[i - 1] < mark.wrong[i], "positions ascending, once each");
      }
      Require(IsMarkTime(mark.marked), "a marking time");
    }
    const MarksReading again = ReadMarksFile(MarksFileText(*reading.file));
    Require(again.file && again.file->marks == reading.file->marks &&
                again.file->runs == reading.file->runs,
            "what is read writes back to the same marks");
    const ClassFigures figures = FiguresOf(reading.file->marks);
    for (const Share& share : figures.kinds) {
      Require(share.wrong >= 0 && share.wrong <= share.answered, "a share within its count");
    }
  }
  const RecordReading record = ReadRunRecord(text);
  if (record.record) {
    Require(!record.record->pupils.empty(), "a run has pupils");
    const RecordReading again = ReadRunRecord(RunRecordText(*record.record));
    Require(again.record && *again.record == *record.record, "a record writes back the same");
  }
  return 0;
}
