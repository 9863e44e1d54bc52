/*
 * Writes a class run's record as JSON text, reads one back under fixed bounds, and words the
 * reasons a record or marks file is refused. Reading checks the byte size first. ShapeFault then
 * makes one pass over the text for nesting, format and version before Parse builds a tree. Each
 * field is then range-checked in turn, and pupils must number on by one. Writing puts each pupil
 * on a line of its own, and marks the file version 2 only when some pupil has an aimed set,
 * version 1 otherwise.
 */
#include "run_record.h"

#include <algorithm>

#include "file_shape.h"
#include "json_fields.h"
#include "record_limits.h"

namespace tessorin::marks {
namespace {

using json_fields::Json;

constexpr std::string_view kFormat = "tessorin-run";
constexpr std::int64_t kVersion = 2;  // 2 adds aimed sets

// Checks only the shape: four digits, '-', two digits, '-', two digits. Whether the month or day
// exists is not checked.
bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return false;
  }
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return true;
}

// A pupil's aim: weights that make a set's, and the day of the marks they came from.
std::optional<SetAim> AimIn(const Json& entry) {
  // Both "aim" and "aimFrom" must be present; the caller comes here when either is, so one without
  // the other is refused.
  const Json* weights = json_fields::Array(entry, "aim");
  const auto from = json_fields::Text(entry, "aimFrom", 10);
  if (weights == nullptr || weights->size() != kKindCount || !from || !IsDate(*from)) {
    return std::nullopt;
  }
  SetAim aim;
  // Every weight must be a JSON integer from 0 to 1000 before AreKindWeights judges the whole
  // array.
  for (std::size_t k = 0; k < aim.weights.size(); ++k) {
    const Json& weight = (*weights)[k];
    if (!weight.is_number_integer() || weight.get<std::int64_t>() < 0 ||
        weight.get<std::int64_t>() > 1000) {
      return std::nullopt;
    }
    aim.weights[k] = static_cast<int>(weight.get<std::int64_t>());
  }
  if (!AreKindWeights(aim.weights)) {
    return std::nullopt;
  }
  aim.from = *from;
  return aim;
}

}  // namespace

// For example, three names from firstSet 5 give numbers 1, 2, 3 with sets 5, 6, 7, or sets 5, 5, 5
// when sameSet.
std::vector<RecordPupil> NumberedPupils(const std::vector<std::string>& names,
                                        std::uint64_t firstSet, bool sameSet) {
  std::vector<RecordPupil> pupils;
  pupils.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    pupils.push_back({static_cast<int>(i) + 1, names[i], sameSet ? firstSet : firstSet + i});
  }
  return pupils;
}

bool IsAimed(const RunRecord& record) noexcept {
  return std::any_of(record.pupils.begin(), record.pupils.end(),
                     [](const RecordPupil& pupil) { return pupil.aim.has_value(); });
}

std::string RunRecordText(const RunRecord& record) {
  Json pupils = Json::array();
  for (const RecordPupil& pupil : record.pupils) {
    Json entry = {{"number", pupil.number}, {"name", pupil.name}, {"set", pupil.set}};
    if (pupil.aim) {
      entry["aim"] = pupil.aim->weights;
      entry["aimFrom"] = pupil.aim->from;
    }
    pupils.push_back(std::move(entry));
  }
  // An unaimed record is written as version 1, so a reader that knows only version 1 still reads
  // it.
  const Json json = {
      {"format", kFormat},
      {"version", IsAimed(record) ? kVersion : 1},
      {"class", record.key.className},
      {"seed", record.key.seed},
      {"firstSet", record.key.firstSet},
      {"sameSet", record.key.sameSet},
      {"firstPage", record.firstPage},
      {"lastPage", record.lastPage},
      {"part", record.part},
      {"classFiles", record.classFiles},
      {"date", record.date},
      {"program", record.program},
      {"pupils", std::move(pupils)},
  };
  // One pupil a line keeps the file readable, and a diff of two runs short.
  std::string text = json_fields::Dump(json);
  // Inserts "\n  " before each pupil object; the reserve leaves a little room per pupil for the
  // inserted characters.
  std::string spaced;
  spaced.reserve(text.size() + record.pupils.size() * 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A pupil's object opens with its first key in order: "aim" when aimed, else "name".
    if (text.compare(i, 9, R"({"name":")") == 0 || text.compare(i, 8, R"({"aim":[)") == 0) {
      spaced += "\n  ";
    }
    spaced += text[i];
  }
  // The file ends with a newline.
  return spaced + "\n";
}

// The order matters: nesting is bounded before ShapeOf scans the text, a missing version or one
// below 1 is a bad entry, and a version above `version` is newer. For example, version 3 read
// against 2 gives kNewerVersion.
std::optional<FileFault> ShapeFault(std::string_view text, FileKind kind, std::string_view format,
                                   std::int64_t version) {
  if (!json_fields::NestsAtMost(text, limits::kJsonDepth)) {
    return FileFault::kNotJson;
  }
  const FileShape shape = ShapeOf(text, kind);
  if (!shape.json) {
    return FileFault::kNotJson;
  }
  if (shape.format != format) {
    return FileFault::kNotOurs;
  }
  if (!shape.version || *shape.version < 1) {
    return FileFault::kBadEntry;
  }
  if (*shape.version > version) {
    return FileFault::kNewerVersion;
  }
  // Reached only when format and version are fine but ShapeOf did not find the shape expected for
  // `kind`.
  if (!shape.expected) {
    return FileFault::kBadEntry;
  }
  return std::nullopt;
}

// Each FileFault value returns from the switch; the final empty string is reached only for a value
// outside the enum.
std::string ChineseFileFault(FileFault fault, std::string_view what) {
  const std::string name(what);
  switch (fault) {
    case FileFault::kTooLarge:
      return name + "太大，不是 Tessorin 写的文件。";
    case FileFault::kNotJson:
      return name + "已损坏：不是完整的 JSON 文本。";
    case FileFault::kNotOurs:
      return "这不是 Tessorin 的" + name + "。";
    case FileFault::kNewerVersion:
      return name + "是更新版本的 Tessorin 写的，请先更新本程序。";
    case FileFault::kBadEntry:
      return name + "里有缺少或不对的内容，没有读入。";
  }
  return {};
}

std::string EnglishFileFault(FileFault fault, std::string_view what) {
  const std::string name(what);
  switch (fault) {
    case FileFault::kTooLarge:
      return "the " + name + " is too large to be one Tessorin wrote";
    case FileFault::kNotJson:
      return "the " + name + " is damaged: it is not whole JSON text";
    case FileFault::kNotOurs:
      return "this is not a Tessorin " + name;
    case FileFault::kNewerVersion:
      return "the " + name + " was written by a newer Tessorin; update this program first";
    case FileFault::kBadEntry:
      return "the " + name + " has a missing or wrong entry; nothing was read";
  }
  return {};
}

RecordReading ReadRunRecord(std::string_view text) {
  // Size comes first, so an oversized text is never scanned or parsed.
  if (text.size() > limits::kRecordBytes) {
    return {std::nullopt, FileFault::kTooLarge};
  }
  if (const std::optional<FileFault> fault =
          ShapeFault(text, FileKind::kRecord, kFormat, kVersion)) {
    return {std::nullopt, *fault};
  }
  // Parse is given the same depth bound that ShapeFault already checked.
  const Json json = json_fields::Parse(text, limits::kJsonDepth);
  if (json.is_discarded()) {
    return {std::nullopt, FileFault::kNotJson};
  }
  RunRecord record;
  const auto className = json_fields::Text(json, "class", limits::kTextBytes);
  const auto seed = json_fields::Integer(json, "seed", 0, UINT32_MAX);
  const auto firstSet = json_fields::Integer(json, "firstSet", 1, limits::kMaxSet);
  const auto sameSet = json_fields::Boolean(json, "sameSet");
  const auto firstPage = json_fields::Integer(json, "firstPage", 1, 40);
  const auto lastPage = json_fields::Integer(json, "lastPage", 1, 40);
  const auto part = json_fields::Text(json, "part", 20);
  const auto classFiles = json_fields::Integer(json, "classFiles", 1, limits::kPupilsPerRun);
  const auto date = json_fields::Text(json, "date", 10);
  const auto program = json_fields::Text(json, "program", limits::kTextBytes);
  const Json* pupils = json_fields::Array(json, "pupils");
  // One test covers every field: a page range with firstPage above lastPage, a part other than the
  // three words, an empty pupil list, or more than kPupilsPerRun pupils all give kBadEntry.
  if (!className || !seed || !firstSet || !sameSet || !firstPage || !lastPage ||
      *firstPage > *lastPage || !part ||
      (*part != "problems" && *part != "answers" && *part != "both") || !classFiles || !date ||
      !IsDate(*date) || !program || pupils == nullptr || pupils->empty() ||
      pupils->size() > static_cast<std::size_t>(limits::kPupilsPerRun)) {
    return {std::nullopt, FileFault::kBadEntry};
  }
  record.key = {*className, static_cast<std::uint32_t>(*seed),
                static_cast<std::uint64_t>(*firstSet), *sameSet};
  record.firstPage = static_cast<int>(*firstPage);
  record.lastPage = static_cast<int>(*lastPage);
  record.part = *part;
  record.classFiles = static_cast<int>(*classFiles);
  record.date = *date;
  record.program = *program;
  record.pupils.reserve(pupils->size());
  for (const Json& entry : *pupils) {
    // Number and set are bounded at twice kMaxSet.
    const auto number = json_fields::Integer(entry, "number", 1, limits::kMaxSet * 2);
    const auto name = json_fields::Text(entry, "name", limits::kTextBytes);
    const auto set = json_fields::Integer(entry, "set", 1, limits::kMaxSet * 2);
    // Numbers run on by one in list order, as the pupils' files are numbered: a mark names a
    // pupil by theirs.
    if (!number || !name || !set ||
        (!record.pupils.empty() &&
         *number != static_cast<std::int64_t>(record.pupils.back().number) + 1)) {
      return {std::nullopt, FileFault::kBadEntry};
    }
    std::optional<SetAim> aim;
    if (entry.contains("aim") || entry.contains("aimFrom")) {
      aim = AimIn(entry);
      if (!aim) {
        return {std::nullopt, FileFault::kBadEntry};
      }
    }
    record.pupils.push_back(
        {static_cast<int>(*number), *name, static_cast<std::uint64_t>(*set), std::move(aim)});
  }
  // Success is told by `record` being set; the fault field then carries no meaning.
  return {std::move(record), FileFault::kNotJson};
}

}  // namespace tessorin::marks
