// The page's one pupil: seeding, building a set, and the plan that puts it on A4.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange.h"
#include "paper/plan/entry_limit.h"
#include "paper/plan/lacking_character.h"
#include "paper/plan/marking_key_plan.h"
#include "paper/plan/page_plan.h"
#include "paper/plan/paper_header.h"
#include "paper/plan/paper_parts.h"
#include "paper/plan/running_header.h"
#include "paper/plan/same_set.h"
#include "paper/plan/text_blocks.h"
#include "sheet_font_cover.h"
#include "worksheet/aimed_groups.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::web {
namespace {

using paper::PlacedBlock;
using paper::SheetRange;
using paper::TextBlock;

Worksheets built;
Worksheets classSet;   // with one set for the class: that set, as built for its first pupil
std::vector<std::u16string> classesOfSet;  // the classes of its pupils so far
bool sameSet = false;  // the running headers say 全班同一套
std::string aimedFrom;  // the last build was aimed at the errors marked that day (YYYY-MM-DD)

// The class and the name as the input holds them, one after the other.
struct Entries {
  std::u16string_view classText;
  std::u16string_view nameText;
};

Entries EntriesOf(std::uint32_t classUnits, std::uint32_t nameUnits) {
  return {InputPart(0, classUnits), InputPart(classUnits, nameUnits)};
}

// The worksheet pages of `range`, when `blocks` holds a whole set's; the printed plan
// numbers its blocks from the first of them.
void KeepSheets(std::vector<TextBlock>& blocks, SheetRange range) {
  if (blocks.size() == static_cast<std::size_t>(SheetRange::kSheets)) {
    blocks =
        std::vector<TextBlock>(blocks.begin() + (range.first - 1), blocks.begin() + range.last);
  }
}

struct PlannedPart {
  std::vector<TextBlock> blocks;
  paper::PartPlan planned;
  bool answers = false;
};

// A problems page's header line as paper prints it, then where the class and the name stand in
// it (each to be printed as a run of its own) and whether it differs from the line as built.
void WriteHeaderLine(JsonWriter& json, const paper::PaperHeader& header, bool rebuilt) {
  const auto span = [&json](const paper::LineSpan& field) {
    json.Raw(u"[").Number(static_cast<double>(field.at)).Raw(u",");
    json.Number(static_cast<double>(field.size)).Raw(u"]");
  };
  json.String(header.line).Raw(u",{\"rebuilt\":").Bool(rebuilt).Raw(u",\"fields\":[");
  span(header.classText);
  json.Raw(u",");
  span(header.nameText);
  json.Raw(u"]}");
}

void WritePage(JsonWriter& json, const PlannedPart& part, const std::vector<PlacedBlock>& placed,
               const paper::SetFacts& facts, int offset, int page, int pages) {
  const SheetRange onPage{static_cast<int>(placed.front().block) + offset + 1,
                          static_cast<int>(placed.back().block) + offset + 1};
  json.Raw(u"{\"answers\":").Bool(part.answers);
  json.Raw(u",\"pitch\":").Number(part.planned.pitch);
  json.Raw(u",\"columns\":").Number(part.planned.columns);
  json.Raw(u",\"header\":").String(paper::RunningHeader(facts, part.answers, onPage, page, pages));
  json.Raw(u",\"lines\":[");
  bool first = true;
  for (const PlacedBlock& at : placed) {
    for (std::size_t i = 0; i < at.lineCount; ++i) {
      json.Raw(first ? u"[" : u",[").Number(at.row + static_cast<double>(i));
      json.Raw(u",").Number(at.column).Raw(u",");
      const std::u16string_view line = part.blocks[at.block][at.firstLine + i];
      const std::optional<paper::PaperHeader> header =
          !part.answers && at.firstLine + i == 0
              ? paper::PaperHeaderOf(line, facts.classText, facts.nameText)
              : std::nullopt;
      if (header) {
        WriteHeaderLine(json, *header, header->line != line);
      } else {
        json.String(line);
      }
      json.Raw(u"]");
      first = false;
    }
  }
  json.Raw(u"]}");
}

}  // namespace
}  // namespace tessorin::web

using namespace tessorin;
using namespace tessorin::web;

extern "C" {

void tw_seed(std::uint32_t seed) { SeedRandom(seed); }

std::uint32_t tw_clock_seed() { return ClockSeed(); }

/// `count` is a double: JavaScript numbers reach 2^53 without BigInt.
void tw_skip(double count) { SkipWorksheets(static_cast<std::uint64_t>(count)); }

/// Builds the next set of the sequence for the class and name in the input.
void tw_build(std::uint32_t classUnits, std::uint32_t nameUnits) {
  const Entries entries = EntriesOf(classUnits, nameUnits);
  built = BuildWorksheets(entries.classText, entries.nameText);
  sameSet = false;
  aimedFrom.clear();
}

/// One set for the class: with `first`, builds the next set for the class and name in the input
/// and keeps it; otherwise builds the next set only for its header lines and makes the kept set
/// this pupil's. Plans made after say 全班同一套 until tw_same_set(0).
void tw_build_same(std::uint32_t classUnits, std::uint32_t nameUnits, int first) {
  const Entries entries = EntriesOf(classUnits, nameUnits);
  built = BuildWorksheets(entries.classText, entries.nameText);
  if (first != 0) {
    classSet = built;
    classesOfSet.clear();
  } else {
    built = {paper::SameProblemsFor(classSet.problemsText, built.problemsText),
             classSet.answersText};
  }
  classesOfSet.emplace_back(entries.classText);
  sameSet = true;
  aimedFrom.clear();
}

/// A set aimed at errors: set `setNumber` of `seed` for the class and name in the input, its
/// groups drawn by the weights, its problems from the sequence where it stands, which stays
/// there (the page moves on past it, as past a normal set, unless the class shares it). The
/// input's third part is the day of the marks (YYYY-MM-DD) its header names. `same`: 0 the
/// pupil's own set, 1 the class's one set for its first pupil, 2 for a later one. Returns 0
/// when the weights are not a set's, and builds nothing.
int tw_build_aimed(std::uint32_t classUnits, std::uint32_t nameUnits, std::uint32_t fromUnits,
                   std::uint32_t seed, double setNumber, int w0, int w1, int w2, int w3, int w4,
                   int same) {
  const KindWeights weights{w0, w1, w2, w3, w4};
  if (!AreKindWeights(weights)) {
    return 0;
  }
  const Entries entries = EntriesOf(classUnits, nameUnits);
  const SetGroups groups = DrawSetGroups(seed, static_cast<std::uint64_t>(setNumber), weights);
  DrawAside([&] { built = BuildPlannedWorksheets(entries.classText, entries.nameText, groups); });
  const std::u16string_view from = InputPart(classUnits + nameUnits, fromUnits);
  aimedFrom.clear();
  for (const char16_t unit : from) {
    aimedFrom += static_cast<char>(unit & 0x7F);  // digits and dashes
  }
  sameSet = same != 0;
  if (same == 1) {
    classSet = built;
    classesOfSet.clear();
  }
  if (same != 0) {
    classesOfSet.emplace_back(entries.classText);
  }
  return 1;
}

/// The classes of the pupils given one set since its first, each once, in order: what the class
/// key's header names in place of a pupil.
void tw_same_set_classes() {
  const std::vector<std::u16string_view> classes(classesOfSet.begin(), classesOfSet.end());
  SetResult(paper::ClassesOf(classes));
}

/// Whether the plans that follow are of one set for the class.
void tw_same_set(int on) { sameSet = on != 0; }

/// The last build's problems (0) or answers (1) into the result.
void tw_sheet_text(int answers) {
  SetResult(answers != 0 ? built.answersText : built.problemsText);
}

/// The pupil's class or name when too long for paper, as one Chinese line naming `where`
/// (the input's third part); an empty result when both fit.
void tw_long_entry(std::uint32_t classUnits, std::uint32_t nameUnits, std::uint32_t whereUnits) {
  const Entries entries = EntriesOf(classUnits, nameUnits);
  const auto tooLong = paper::LongEntryOf(0, entries.classText, entries.nameText);
  SetResult(tooLong ? tooLong->Chinese(InputPart(classUnits + nameUnits, whereUnits))
                    : std::u16string());
}

/// The first character of the pupil's class or name that the sheets' font lacks, as one Chinese
/// line naming `where` (the input's third part); an empty result when the font draws them all.
void tw_lacking_character(std::uint32_t classUnits, std::uint32_t nameUnits,
                          std::uint32_t whereUnits) {
  const Entries entries = EntriesOf(classUnits, nameUnits);
  const auto lacking = FirstLacking(entries.classText, entries.nameText);
  SetResult(lacking ? paper::LackingCharacterChinese(
                          InputPart(classUnits + nameUnits, whereUnits), *lacking)
                    : std::u16string());
}

/// The running header with the most characters any printed page of this set can have.
void tw_widest_header(std::uint32_t classUnits, std::uint32_t nameUnits, std::uint32_t seed,
                      double setNumber) {
  const Entries entries = EntriesOf(classUnits, nameUnits);
  SetResult(paper::WidestRunningHeader({entries.classText, entries.nameText, seed,
                                        static_cast<std::uint64_t>(setNumber), sameSet,
                                        aimedFrom}));
}

/// Columns of the key on a printed page: the type is sized so each column holds its widest line.
int tw_key_columns(int roomy) { return paper::ShapeOf(true, roomy != 0).columns; }

/// The last build on paper, as JSON: its printed pages in order, each with its running header,
/// the pitch of its rows in line heights, its columns, and its lines as [row, column, text]; a
/// problems page's header line as [row, column, text, {rebuilt, fields: [class, name]}], the
/// class and the name whole, each field [at, size] in code units.
/// `parts`: 0 problems, 1 answers, 2 both. `roomLines`: line heights below the header.
void tw_plan(std::uint32_t classUnits, std::uint32_t nameUnits, std::uint32_t seed,
             double setNumber, int parts, int firstSheet, int lastSheet, int roomy,
             double roomLines) {
  const Entries entries = EntriesOf(classUnits, nameUnits);
  const paper::SetFacts facts{entries.classText, entries.nameText, seed,
                              static_cast<std::uint64_t>(setNumber), sameSet, aimedFrom};
  SheetRange sheets;  // all 40 unless the page asks for a range that exists
  if (firstSheet >= 1 && firstSheet <= lastSheet && lastSheet <= SheetRange::kSheets) {
    sheets = {firstSheet, lastSheet};
  }
  PlannedPart problems{paper::TextBlocks(built.problemsText), {}, false};
  PlannedPart answers{paper::TextBlocks(built.answersText), {}, true};
  const int offset = problems.blocks.size() == static_cast<std::size_t>(SheetRange::kSheets)
                         ? sheets.first - 1
                         : 0;
  KeepSheets(problems.blocks, sheets);
  KeepSheets(answers.blocks, sheets);
  problems.planned = paper::PlanPart(problems.blocks, paper::ShapeOf(false, roomy != 0), roomLines);
  answers.planned = paper::PlanPart(answers.blocks, paper::ShapeOf(true, roomy != 0), roomLines);

  std::vector<const PlannedPart*> printed;
  if (parts != 1) {
    printed.push_back(&problems);
  }
  if (parts != 0) {
    printed.push_back(&answers);
  }
  int total = 0;
  for (const PlannedPart* part : printed) {
    total += static_cast<int>(part->planned.plan.pages.size());
  }
  JsonWriter json;
  json.Raw(u"[");
  int page = 0;
  for (const PlannedPart* part : printed) {
    for (const std::vector<PlacedBlock>& placed : part->planned.plan.pages) {
      json.Raw(page == 0 ? u"" : u",");
      WritePage(json, *part, placed, facts, offset, ++page, total);
    }
  }
  SetResult(json.Raw(u"]").Take());
}
}
