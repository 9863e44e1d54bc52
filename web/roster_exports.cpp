// The page's class lists, read by the same reader as the desktop's: the page hands in the
// file's bytes and, when asked, the zip parts it inflated; what the cells mean, which sheet is
// the list, and every message about it come from the core.

#include <cstdint>
#include <optional>
#include <string>

#include "exchange.h"
#include "roster/class_list.h"
#include "roster/rules/pupil_collector.h"
#include "roster/rules/roster_problem.h"
#include "roster/rules/text_table.h"
#include "web_codecs.h"

namespace tessorin::web {
namespace {

using roster::PupilCollector;

std::optional<PupilCollector> typed;  // a list being typed or pasted
std::string file;                     // the bytes of the list being read
std::string part;                     // an inflated part on its way in
WebCodecs codecs;

void SetPupils(const std::vector<roster::ListedPupil>& pupils, const std::vector<int>& skippedLines,
               std::u16string_view listClass = {}, std::u16string_view sheetName = {}) {
  JsonWriter json;
  json.Raw(u"{\"pupils\":[");
  bool first = true;
  for (const roster::ListedPupil& pupil : pupils) {
    json.Raw(first ? u"[" : u",[").String(pupil.classText).Raw(u",").String(pupil.nameText);
    json.Raw(u",").Number(pupil.line).Raw(u"]");
    first = false;
  }
  json.Raw(u"],\"note\":").String(roster::ChineseListNote(sheetName, skippedLines));
  json.Raw(u",\"listClass\":").String(listClass).Raw(u"}");
  SetResult(json.Take());
}

void SetError(const roster::RosterProblem& problem, std::u16string_view listName) {
  JsonWriter json;
  json.Raw(u"{\"error\":").String(roster::ChineseMessage(problem, listName)).Raw(u"}");
  SetResult(json.Take());
}

}  // namespace
}  // namespace tessorin::web

using namespace tessorin;
using namespace tessorin::web;

extern "C" {

/// Starts a typed or pasted list whose pupils without a class take the input's text.
void tw_roster_start(std::uint32_t defaultClassUnits) {
  typed.emplace(std::u16string(InputPart(0, defaultClassUnits)), true);
}

/// Reads the input as a typed list, a line a pupil: class TAB name, or a name.
void tw_roster_text(std::uint32_t units) {
  if (typed) {
    static_cast<void>(roster::ReadTabSeparated(InputPart(0, units), *typed));
  }
}

/// Ends the typed list, as JSON: {"pupils":[[class, name, line]…], "note": what was skipped
/// above the header} or {"error": one Chinese line naming the list by the input's text}.
void tw_roster_finish(std::uint32_t listNameUnits) {
  if (!typed) {
    SetResult(u"{\"pupils\":[],\"note\":\"\"}");
    return;
  }
  if (typed->Finish()) {
    SetPupils(typed->Pupils(), typed->SkippedLines());
  } else {
    SetError(typed->Problem(), InputPart(0, listNameUnits));
  }
  typed.reset();
}

/// Room for a class-list file of `bytes` bytes; the page writes it there and reads it with
/// tw_roster_read. Forgets the parts of the list before.
char* tw_roster_file(std::uint32_t bytes) {
  codecs.Clear();
  file.assign(bytes, '\0');
  return file.data();
}

/// Room for a zip entry inflated, at most `bytes` long; tw_roster_part_given takes it in.
char* tw_roster_part(std::uint32_t bytes) {
  part.assign(bytes, '\0');
  return part.data();
}

/// Takes the first `length` bytes written into tw_roster_part's room as entry `entry`; a
/// negative length: its data would not inflate.
void tw_roster_part_given(std::uint32_t entry, int length) {
  if (length < 0 || static_cast<std::size_t>(length) > part.size()) {
    codecs.Give(entry, std::nullopt);
  } else {
    part.resize(static_cast<std::size_t>(length));
    codecs.Give(entry, std::move(part));
  }
  part = std::string();
}

/// Reads the file as a class list. The input holds the class for pupils without one, then the
/// file's name. As JSON: the pupils as tw_roster_finish gives them, with "listClass", the class
/// the list's title or sheet names ("" for none or a class column), or {"error"}, or
/// {"pending":[[entry, offset, length, size]…]}: zip parts to inflate (the deflated bytes at
/// offset, length long; at most size + 1 bytes of output), hand in, then read again.
void tw_roster_read(std::uint32_t defaultClassUnits, std::uint32_t nameUnits) {
  const std::u16string_view defaultClass = InputPart(0, defaultClassUnits);
  const std::u16string_view name = InputPart(defaultClassUnits, nameUnits);
  const roster::ListReading reading = roster::ReadClassList(file, name, defaultClass, codecs);
  switch (reading.outcome) {
    case roster::ListReading::Outcome::Read: {
      // The class the list's title or sheet names, for the page's 班级 box; a class column's
      // classes stay with their pupils.
      const roster::ClassSource source = reading.list.classSource;
      const bool named =
          source == roster::ClassSource::Title || source == roster::ClassSource::Sheet;
      SetPupils(reading.list.pupils, reading.list.skippedLines,
                named ? reading.list.classes.front() : std::u16string(), reading.list.sheetName);
      return;
    }
    case roster::ListReading::Outcome::Refused:
      SetError(reading.problem, name);
      return;
    case roster::ListReading::Outcome::Pending:
      break;
  }
  JsonWriter json;
  json.Raw(u"{\"pending\":[");
  bool first = true;
  for (const roster::PendingPart& pending : reading.pending) {
    if (codecs.Has(pending.entry)) {
      continue;
    }
    json.Raw(first ? u"[" : u",[").Number(static_cast<double>(pending.entry));
    json.Raw(u",").Number(static_cast<double>(pending.offset));
    json.Raw(u",").Number(static_cast<double>(pending.length));
    json.Raw(u",").Number(static_cast<double>(pending.size)).Raw(u"]");
    first = false;
  }
  json.Raw(u"]}");
  SetResult(json.Take());
}

/// Lets go of the file and its parts.
void tw_roster_done() {
  codecs.Clear();
  file = std::string();
  part = std::string();
}
}
