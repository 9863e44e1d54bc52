// Practice aimed at errors: the weights a pupil's or a class's marks give, from the marks the
// page keeps (handed in as the text of a marks file), and a run record that keeps each pupil's.
// The sets themselves are built where the page's other sets are (sheets_exports.cpp).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange.h"
#include "utf8_text.h"
#include "marks/rules/aim.h"
#include "marks/rules/marks_file.h"
#include "marks/rules/record_limits.h"
#include "marks/rules/run_record.h"
#include "worksheet/aimed_groups.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::web {
namespace {

namespace marks = tessorin::marks;

std::string room;                      // the marks file's bytes, as the page hands them in
std::vector<marks::PageMark> kept;     // its marks, once read
std::map<std::size_t, SetAim> recordAims;  // by the pupil's place in the run's list, from 0

// An entry as the marks keep it: cleaned, and cut to the bytes a record keeps.
std::string Kept(std::u16string_view typed) {
  return Within(Utf8(CleanEntry(typed)), marks::limits::kTextBytes);
}

void WriteAim(const std::optional<marks::MarksAim>& aim) {
  if (!aim) {
    SetResult(u"null");
    return;
  }
  JsonWriter json;
  json.Raw(u"{\"weights\":[");
  for (std::size_t k = 0; k < aim->weights.size(); ++k) {
    json.Raw(k == 0 ? u"" : u",").Number(aim->weights[k]);
  }
  json.Raw(u"],\"lastMarked\":").String(Utf16(aim->lastMarked)).Raw(u"}");
  SetResult(json.Take());
}

}  // namespace
}  // namespace tessorin::web

using namespace tessorin;
using namespace tessorin::web;

extern "C" {

/// Room for `bytes` bytes of the page's marks, as the text of a marks file.
char* tw_aim_room(std::uint32_t bytes) {
  room.assign(bytes, '\0');
  return room.data();
}

/// Reads the marks handed in, for the aims asked after: 1 when read, 0 when not (then no marks).
int tw_aim_marks() {
  marks::MarksReading reading = marks::ReadMarksFile(room);
  room.clear();
  room.shrink_to_fit();
  if (!reading.file) {
    kept.clear();
    return 0;
  }
  kept = std::move(reading.file->marks);
  return 1;
}

/// The aim of the class and name in the input (as typed: cleaned as the marks keep them), from
/// the marks read last: the pupil's, or with `classWide` the whole class's. JSON: {weights,
/// lastMarked} or null when those marks show no error.
void tw_aim_of(std::uint32_t classUnits, std::uint32_t nameUnits, int classWide) {
  const std::string className = Kept(InputPart(0, classUnits));
  std::vector<marks::PageMark> ofClass;
  for (const marks::PageMark& mark : kept) {
    if (mark.run.className == className) {
      ofClass.push_back(mark);
    }
  }
  if (classWide != 0) {
    WriteAim(marks::ClassAim(ofClass));
    return;
  }
  const std::string name = Kept(InputPart(classUnits, nameUnits));
  WriteAim(marks::PupilAim(marks::MarksOf(ofClass, name)));
}

/// The aim of pupil `index` (from 0, in list order) of the next record: the weights, and the
/// input holding the day of the marks they came from.
void tw_record_aim(int index, int w0, int w1, int w2, int w3, int w4) {
  recordAims[static_cast<std::size_t>(index)] = {{w0, w1, w2, w3, w4}, Utf8(Input())};
}

/// The run record in the input with the aims given since the last: the record as the desktop
/// writes it for aimed sets (version 2 when any pupil is aimed), or an empty result when the
/// record or an aim cannot be kept.
void tw_record_aimed() {
  marks::RecordReading reading = marks::ReadRunRecord(Utf8(Input()));
  std::map<std::size_t, SetAim> aims;
  aims.swap(recordAims);
  if (!reading.record) {
    SetResult(u"");
    return;
  }
  for (const auto& [index, aim] : aims) {
    if (index >= reading.record->pupils.size() || !AreKindWeights(aim.weights)) {
      SetResult(u"");
      return;
    }
    reading.record->pupils[index].aim = aim;
  }
  SetResult(Utf16(marks::RunRecordText(*reading.record)));
}
}
