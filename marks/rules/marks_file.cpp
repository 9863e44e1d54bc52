/*
 * Writes and reads the file that carries runs and their page marks between devices, and merges
 * what is read into what a device holds. Writing embeds each run as its run record's JSON minus
 * format and version. Reading puts those back, hands each run to ReadRunRecord, and checks each
 * mark field by field, failing as a whole on the first bad entry. Only after that are aimed
 * weights attached from the runs' pupils to the marks. MergeMarks and MergeRuns then change the
 * caller's vectors in place.
 */
#include "marks_file.h"

#include <algorithm>
#include <map>

#include "file_shape.h"
#include "json_fields.h"
#include "problem_kinds.h"
#include "record_limits.h"

namespace tessorin::marks {
namespace {

using json_fields::Json;

constexpr std::string_view kFormat = "tessorin-marks";
constexpr std::int64_t kVersion = 2;  // 2 adds aimed sets' weights to a run's pupils

Json RunJson(const RunKey& key) {
  return {{"class", key.className},
          {"seed", key.seed},
          {"firstSet", key.firstSet},
          {"sameSet", key.sameSet}};
}

std::optional<RunKey> ReadRunKey(const Json& json) {
  const auto className = json_fields::Text(json, "class", limits::kTextBytes);
  // The range 0 to UINT32_MAX makes the cast to uint32 below lossless.
  const auto seed = json_fields::Integer(json, "seed", 0, UINT32_MAX);
  const auto firstSet = json_fields::Integer(json, "firstSet", 1, limits::kMaxSet);
  const auto sameSet = json_fields::Boolean(json, "sameSet");
  if (!className || !seed || !firstSet || !sameSet) {
    return std::nullopt;
  }
  return RunKey{*className, static_cast<std::uint32_t>(*seed),
                static_cast<std::uint64_t>(*firstSet), *sameSet};
}

std::optional<PageMark> ReadMark(const Json& json) {
  const auto runField = json.find("run");
  if (runField == json.end() || !runField->is_object()) {
    return std::nullopt;
  }
  const auto run = ReadRunKey(*runField);
  const auto pupil = json_fields::Integer(json, "pupil", 1, limits::kPupilsPerRun);
  const auto name = json_fields::Text(json, "name", limits::kTextBytes);
  const auto set = json_fields::Integer(json, "set", 1, limits::kMaxSet * 2);
  const auto page = json_fields::Integer(json, "page", 1, kPagesPerSet);
  const auto absent = json_fields::Boolean(json, "absent");
  // 24 bytes is exactly the length of a marking time, whose layout IsMarkTime then checks.
  const auto marked = json_fields::Text(json, "marked", 24);
  const Json* wrong = json_fields::Array(json, "wrong");
  if (!run || !pupil || !name || !set || !page || !absent || !marked || !IsMarkTime(*marked) ||
      wrong == nullptr || wrong->size() > static_cast<std::size_t>(kProblemsPerPage)) {
    return std::nullopt;
  }
  PageMark mark{*run, static_cast<int>(*pupil), *name, static_cast<std::uint64_t>(*set),
                static_cast<int>(*page), *absent, std::nullopt, {}, *marked};
  // A missing or null seconds means no time was written. Any other value must be an integer in
  // range, or the whole mark is refused.
  if (json.contains("seconds") && !json["seconds"].is_null()) {
    const auto seconds = json_fields::Integer(json, "seconds", 0, limits::kMaxSeconds);
    if (!seconds) {
      return std::nullopt;
    }
    mark.seconds = static_cast<int>(*seconds);
  }
  for (const Json& position : *wrong) {
    if (!position.is_number_integer() || position.get<std::int64_t>() < 1 ||
        position.get<std::int64_t>() > kProblemsPerPage) {
      return std::nullopt;
    }
    mark.wrong.push_back(static_cast<int>(position.get<std::int64_t>()));
  }
  // Sorting and deduplicating turn [7,3,7] into [3,7], the form PageMark::wrong holds.
  std::sort(mark.wrong.begin(), mark.wrong.end());
  mark.wrong.erase(std::unique(mark.wrong.begin(), mark.wrong.end()), mark.wrong.end());
  // An absent pupil answered nothing, so got nothing wrong.
  if (mark.absent && !mark.wrong.empty()) {
    return std::nullopt;
  }
  return mark;
}

}  // namespace

std::string MarksFileText(const MarksFile& file) {
  // Version 1 while no run is aimed, so that a Tessorin without aimed sets still reads the file.
  const bool aimed = std::any_of(file.runs.begin(), file.runs.end(),
                                 [](const RunRecord& run) { return IsAimed(run); });
  // The outer object is assembled as text, one run or mark per line; only the entries themselves
  // are serialised by Dump.
  std::string text = std::string("{\"format\":\"tessorin-marks\",\"version\":") +
                     (aimed ? "2" : "1") + ",\n\"runs\":[";
  for (std::size_t i = 0; i < file.runs.size(); ++i) {
    // A run as its record holds it, without the record's own format and version.
    Json run = Json::parse(RunRecordText(file.runs[i]), nullptr, false);
    run.erase("format");
    run.erase("version");
    text += (i == 0 ? "\n" : ",\n") + json_fields::Dump(run);
  }
  text += "],\n\"marks\":[";
  for (std::size_t i = 0; i < file.marks.size(); ++i) {
    const PageMark& mark = file.marks[i];
    Json json = {{"run", RunJson(mark.run)},     {"pupil", mark.pupil},
                 {"name", mark.name},            {"set", mark.set},
                 {"page", mark.page},            {"absent", mark.absent},
                 {"wrong", mark.wrong},          {"marked", mark.marked}};
    // seconds is written for every mark, as null when no time was taken down, which ReadMark reads
    // back as no time.
    json["seconds"] = mark.seconds ? Json(*mark.seconds) : Json(nullptr);
    text += (i == 0 ? "\n" : ",\n") + json_fields::Dump(json);
  }
  return text + "]}\n";
}

MarksReading ReadMarksFile(std::string_view text) {
  // The cheap checks come first: the size, then ShapeFault's event walk. Only after both is a tree
  // built.
  if (text.size() > limits::kMarksFileBytes) {
    return {std::nullopt, FileFault::kTooLarge};
  }
  if (const std::optional<FileFault> fault = ShapeFault(text, FileKind::kMarks, kFormat, kVersion)) {
    return {std::nullopt, *fault};
  }
  const Json json = json_fields::Parse(text, limits::kJsonDepth);
  if (json.is_discarded()) {
    return {std::nullopt, FileFault::kNotJson};
  }
  const Json* runs = json_fields::Array(json, "runs");
  const Json* marks = json_fields::Array(json, "marks");
  if (runs == nullptr || marks == nullptr) {
    return {std::nullopt, FileFault::kBadEntry};
  }
  MarksFile file;
  for (const Json& run : *runs) {
    if (!run.is_object()) {
      return {std::nullopt, FileFault::kBadEntry};
    }
    // The run gets back the format and version that writing removed, so ReadRunRecord reads it as
    // a standalone record.
    Json record = run;
    record["format"] = "tessorin-run";
    record["version"] = 1;
    RecordReading reading = ReadRunRecord(json_fields::Dump(record));
    if (!reading.record) {
      return {std::nullopt, FileFault::kBadEntry};
    }
    file.runs.push_back(std::move(*reading.record));
  }
  file.marks.reserve(marks->size());
  for (const Json& entry : *marks) {
    std::optional<PageMark> mark = ReadMark(entry);
    if (!mark) {
      return {std::nullopt, FileFault::kBadEntry};
    }
    file.marks.push_back(std::move(*mark));
  }
  // A mark of an aimed set takes the weights its run's record keeps for the pupil.
  std::map<std::pair<RunKey, int>, KindWeights> aims;
  for (const RunRecord& run : file.runs) {
    for (const RecordPupil& pupil : run.pupils) {
      if (pupil.aim) {
        // emplace keeps the first pupil with a given run and number. A mark whose run or pupil is
        // not among the runs gets no aim.
        aims.emplace(std::pair{run.key, pupil.number}, pupil.aim->weights);
      }
    }
  }
  for (PageMark& mark : file.marks) {
    if (const auto found = aims.find({mark.run, mark.pupil}); found != aims.end()) {
      mark.aim = found->second;
    }
  }
  return {std::move(file), FileFault::kNotJson};
}

MergeCount MergeMarks(std::vector<PageMark>& marks, const std::vector<PageMark>& incoming) {
  std::map<MarkPlace, std::size_t> places;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    places.emplace(PlaceOf(marks[i]), i);
  }
  MergeCount count;
  // A place repeated within incoming meets the copy already added from incoming, so the latest of
  // them stays.
  for (const PageMark& mark : incoming) {
    // One emplace both looks the place up and, when it is new, records marks.size() as its index,
    // which the push_back below makes true.
    const auto [found, added] = places.emplace(PlaceOf(mark), marks.size());
    if (added) {
      marks.push_back(mark);
      ++count.added;
    } else if (mark.marked > marks[found->second].marked) {
      marks[found->second] = mark;
      ++count.replaced;
    } else {
      ++count.kept;
    }
  }
  // The sort comes only after every lookup, because the indices stored in places refer to the
  // unsorted order.
  std::sort(marks.begin(), marks.end(), [](const PageMark& a, const PageMark& b) {
    return PlaceOf(a) < PlaceOf(b);
  });
  return count;
}

void MergeRuns(std::vector<RunRecord>& runs, const std::vector<RunRecord>& incoming) {
  for (const RunRecord& run : incoming) {
    // A run pushed from incoming is searched by later iterations, so a key repeated in incoming is
    // added once.
    const bool known = std::any_of(runs.begin(), runs.end(),
                                   [&](const RunRecord& own) { return own.key == run.key; });
    if (!known) {
      runs.push_back(run);
    }
  }
}

}  // namespace tessorin::marks
