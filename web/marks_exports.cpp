// The page's marks, by the same rules as the desktop's (marks/rules): the run record a print
// keeps, the marks file read, merged and written, the kind of each problem, the problem numbers
// a teacher types, and one worksheet page's problems and answers, position by position.
//
// Files cross as bytes: the page hands in a file's bytes as chosen, or its own marks as the
// UTF-8 text of a marks file, into one of two rooms (0: the page's own, 1: a file being
// imported), so a damaged file reaches ReadMarksFile exactly as the desktop would read it.
// Answers come back as JSON in the result, marks and runs in the marks file's own shape.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange.h"
#include "utf8_text.h"
#include "marks/rules/marks_file.h"
#include "marks/rules/page_mark.h"
#include "marks/rules/page_problems.h"
#include "marks/rules/problem_kinds.h"
#include "marks/rules/record_limits.h"
#include "marks/rules/run_record.h"
#include "paper/plan/text_blocks.h"
#include "worksheet/aimed_groups.h"
#include "worksheet/worksheet_layout.h"

#ifndef TESSORIN_WEB_VERSION
#define TESSORIN_WEB_VERSION "?"
#endif

namespace tessorin::web {
namespace {

namespace marks = tessorin::marks;

// What the page's messages call a marks file and a run record, as the desktop's marks window does.
constexpr std::string_view kMarksFile = "批改记录文件";
constexpr std::string_view kRunFile = "出题记录";

std::string rooms[2];  // 0: the page's own marks, 1: a file being imported

// A run record being made: its facts, then its pupils' classes and names, cleaned as the
// desktop's records keep them.
struct RunInMaking {
  marks::RunRecord record;
  std::vector<std::string> classes;
  std::vector<std::string> names;
};
RunInMaking making;


void SetFault(std::string_view fault) {
  JsonWriter json;
  json.Raw(u"{\"fault\":").String(Utf16(fault)).Raw(u"}");
  SetResult(json.Take());
}

// The file in room `room`: a marks file, or else, for a file being imported, a run record
// (出题记录.json), which adds its run and no marks. Sets the fault's Chinese line when neither.
std::optional<marks::MarksFile> ReadRoom(int room, bool runRecordToo) {
  const std::string& bytes = rooms[room == 0 ? 0 : 1];
  marks::MarksReading reading = marks::ReadMarksFile(bytes);
  if (reading.file) {
    return std::move(reading.file);
  }
  if (runRecordToo && reading.fault == marks::FileFault::kNotOurs) {
    marks::RecordReading record = marks::ReadRunRecord(bytes);
    if (record.record) {
      return marks::MarksFile{{std::move(*record.record)}, {}};
    }
    if (record.fault != marks::FileFault::kNotOurs) {
      SetFault(marks::ChineseFileFault(record.fault, kRunFile));
      return std::nullopt;
    }
  }
  SetFault(marks::ChineseFileFault(reading.fault, kMarksFile));
  return std::nullopt;
}

// The result: `text`, UTF-8 JSON written by the rules, as the page reads it.
void SetText(std::string_view text) { SetResult(Utf16(text)); }

}  // namespace
}  // namespace tessorin::web

using namespace tessorin;
using namespace tessorin::web;

extern "C" {

/// Room for `bytes` bytes of a file in room `room` (0: the page's own marks, 1: a file being
/// imported); the page writes them there.
char* tw_marks_room(int room, std::uint32_t bytes) {
  std::string& into = rooms[room == 0 ? 0 : 1];
  into.assign(bytes, '\0');
  return into.data();
}

/// The marks file in room `room` read: {fault} with the Chinese line the desktop gives, or the
/// file as the rules write it again ({format, version, runs, marks}). Room 1 takes a run record
/// too, as a file of its run and no marks.
void tw_marks_read(int room) {
  const std::optional<marks::MarksFile> file = ReadRoom(room, room != 0);
  if (file) {
    SetText(marks::MarksFileText(*file));
  }
}

/// Merges the file being imported (room 1) into the page's own marks (room 0) by the rules'
/// merge: {fault}, or {added, replaced, kept, marks, runs} where `marks` are the marks that
/// changed (added or replaced) and `runs` those of the file the page lacked, in the file's shape.
void tw_marks_merge() {
  const std::optional<marks::MarksFile> incoming = ReadRoom(1, true);
  if (!incoming) {
    return;
  }
  std::optional<marks::MarksFile> own = ReadRoom(0, false);
  if (!own) {
    return;
  }
  std::map<marks::MarkPlace, marks::PageMark> before;
  for (const marks::PageMark& mark : own->marks) {
    before.emplace(marks::PlaceOf(mark), mark);
  }
  const std::size_t runsBefore = own->runs.size();
  const marks::MergeCount count = marks::MergeMarks(own->marks, incoming->marks);
  marks::MergeRuns(own->runs, incoming->runs);
  marks::MarksFile changed;
  changed.runs.assign(own->runs.begin() + static_cast<std::ptrdiff_t>(runsBefore),
                      own->runs.end());
  for (const marks::PageMark& mark : own->marks) {
    const auto found = before.find(marks::PlaceOf(mark));
    if (found == before.end() || !(found->second == mark)) {
      changed.marks.push_back(mark);
    }
  }
  JsonWriter json;
  json.Raw(u"{\"added\":").Number(static_cast<double>(count.added));
  json.Raw(u",\"replaced\":").Number(static_cast<double>(count.replaced));
  json.Raw(u",\"kept\":").Number(static_cast<double>(count.kept));
  json.Raw(u",\"changed\":").Raw(Utf16(marks::MarksFileText(changed))).Raw(u"}");
  SetResult(json.Take());
}

/// The page's own marks (room 0) as the marks file to export, with the runs its marks belong
/// to; {fault} (as JSON) when the page's own marks would not read.
void tw_marks_write() {
  std::optional<marks::MarksFile> own = ReadRoom(0, false);
  if (!own) {
    return;
  }
  std::vector<marks::RunRecord> runs;
  for (marks::RunRecord& run : own->runs) {
    const bool marked = std::any_of(own->marks.begin(), own->marks.end(),
                                    [&](const marks::PageMark& mark) { return mark.run == run.key; });
    if (marked) {
      runs.push_back(std::move(run));
    }
  }
  own->runs = std::move(runs);
  SetText(marks::MarksFileText(*own));
}

/// Starts a run record for sets of `seed` from `firstSet` (each pupil the next, or all the same
/// with `sameSet`), worksheet pages `firstPage` to `lastPage`, `part` 0 problems, 1 answers,
/// 2 both, printed in `classFiles` parts; the input holds the day, YYYY-MM-DD.
void tw_run_start(std::uint32_t seed, double firstSet, int sameSet, int firstPage, int lastPage,
                  int part, int classFiles) {
  making = {};
  marks::RunRecord& record = making.record;
  record.key.seed = seed;
  record.key.firstSet = static_cast<std::uint64_t>(firstSet);
  record.key.sameSet = sameSet != 0;
  record.firstPage = firstPage;
  record.lastPage = lastPage;
  record.part = part == 0 ? "problems" : part == 1 ? "answers" : "both";
  record.classFiles = classFiles;
  record.date = Utf8(Input());
  record.program = std::string("Tessorin web ") + TESSORIN_WEB_VERSION;
}

/// Adds the next pupil in list order: the input holds their class, then their name, as typed.
void tw_run_pupil(std::uint32_t classUnits, std::uint32_t nameUnits) {
  making.classes.push_back(
      Within(Utf8(CleanEntry(InputPart(0, classUnits))), marks::limits::kTextBytes));
  making.names.push_back(
      Within(Utf8(CleanEntry(InputPart(classUnits, nameUnits))), marks::limits::kTextBytes));
}

/// The run record's text, as the desktop writes 出题记录.json: the run's class is its first
/// pupil's, as the desktop's.
void tw_run_text() {
  making.record.key.className = making.classes.empty() ? std::string() : making.classes.front();
  making.record.pupils = marks::NumberedPupils(making.names, making.record.key.firstSet,
                                               making.record.key.sameSet);
  SetText(marks::RunRecordText(making.record));
}

/// The kinds as JSON: {positions: [the kind's index at positions 1 to 34], kinds: [{key, name,
/// count}] in the rules' order}.
void tw_marks_kinds() {
  JsonWriter json;
  json.Raw(u"{\"positions\":[");
  for (int position = 1; position <= marks::kProblemsPerPage; ++position) {
    json.Raw(position == 1 ? u"" : u",");
    json.Number(static_cast<double>(marks::KindAt(position)));
  }
  json.Raw(u"],\"kinds\":[");
  bool first = true;
  for (const marks::ProblemKind kind : marks::kAllKinds) {
    json.Raw(first ? u"{\"key\":" : u",{\"key\":").String(Utf16(marks::KindKey(kind)));
    json.Raw(u",\"name\":").String(Utf16(marks::KindName(kind)));
    json.Raw(u",\"count\":").Number(marks::ProblemsOfKind(kind)).Raw(u"}");
    first = false;
  }
  SetResult(json.Raw(u"]}").Take());
}

/// The problem numbers typed in the input ("3 7 12", "3，7、12") as a JSON array, ascending, or
/// null when a word is not a number from 1 to 34.
void tw_marks_typed() {
  const std::optional<std::vector<int>> positions = marks::TypedPositions(Utf8(Input()));
  if (!positions) {
    SetResult(u"null");
    return;
  }
  JsonWriter json;
  json.Raw(u"[");
  for (std::size_t i = 0; i < positions->size(); ++i) {
    json.Raw(i == 0 ? u"" : u",").Number((*positions)[i]);
  }
  SetResult(json.Raw(u"]").Take());
}
}

namespace tessorin::web {
namespace {

// How many problems each line of a page's rows holds, in order: each starts at a digit after a
// blank (or at the line's start) outside brackets, so a remainder problem's blanks stay inside
// it. Only the rows are taken from here; the problems and answers are the rules' PageProblems.
std::vector<int> RowSizes(std::u16string_view text, int page) {
  std::vector<int> sizes;
  const std::vector<paper::TextBlock> blocks = paper::TextBlocks(text);
  if (page < 1 || static_cast<std::size_t>(page) > blocks.size()) {
    return sizes;
  }
  const paper::TextBlock& block = blocks[static_cast<std::size_t>(page - 1)];
  for (std::size_t i = 1; i < block.size(); ++i) {
    const std::u16string_view line = block[i];
    int depth = 0;
    int items = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
      const char16_t unit = line[k];
      depth += unit == u'(' ? 1 : unit == u')' ? -1 : 0;
      if (depth == 0 && unit >= u'0' && unit <= u'9' && (k == 0 || line[k - 1] == u' ')) {
        ++items;
      }
    }
    if (items > 0) {
      sizes.push_back(items);
    }
  }
  return sizes;
}

}  // namespace
}  // namespace tessorin::web

extern "C" {

/// Worksheet page `page` of a set as the input holds it (its problems' text, then its answers'):
/// {header, problems: [[row, problem, answer]] for positions 1 to 34, kinds: [the kind's index
/// at positions 1 to 34]}, the header line as printed; problems and kinds [] when the texts
/// hold no such page. With `aimed`, the set is set `set` of `seed` aimed by the weights w0 to w4: its page has
/// the groups they drew.
void tw_marks_page(std::uint32_t problemsUnits, std::uint32_t answersUnits, int page, int aimed,
                   std::uint32_t seed, double set, int w0, int w1, int w2, int w3, int w4) {
  const std::u16string_view problemsText = InputPart(0, problemsUnits);
  const std::u16string_view answersText = InputPart(problemsUnits, answersUnits);
  const KindWeights weights{w0, w1, w2, w3, w4};
  const PageGroups groups =
      aimed != 0 && AreKindWeights(weights) && page >= 1 && page <= marks::kPagesPerSet
          ? marks::GroupsOfPage(seed, static_cast<std::uint64_t>(set), weights, page)
          : kNormalGroups;
  const std::vector<marks::PageProblem> problems =
      marks::PageProblems(problemsText, answersText, page, groups);
  const std::vector<int> rows = RowSizes(problemsText, page);
  int total = 0;
  for (const int size : rows) {
    total += size;
  }
  JsonWriter json;
  json.Raw(u"{\"header\":").String(marks::PageHeaderLine(problemsText, page));
  json.Raw(u",\"problems\":[");
  const bool shown = !problems.empty() && total == static_cast<int>(problems.size());
  if (shown) {
    std::size_t at = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      for (int k = 0; k < rows[row]; ++k, ++at) {
        json.Raw(at == 0 ? u"[" : u",[").Number(static_cast<double>(row)).Raw(u",");
        json.String(problems[at].problem).Raw(u",").String(problems[at].answer).Raw(u"]");
      }
    }
  }
  json.Raw(u"],\"kinds\":[");
  for (int position = 1; shown && position <= marks::kProblemsPerPage; ++position) {
    json.Raw(position == 1 ? u"" : u",");
    json.Number(static_cast<double>(marks::KindAt(position, groups)));
  }
  SetResult(json.Raw(u"]}").Take());
}
}
