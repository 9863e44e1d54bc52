#include "set_painter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "paper/plan/page_plan.h"
#include "paper/plan/paper_header.h"
#include "paper/plan/text_blocks.h"
#include "qt_text/qt_text.h"
#include "running_header.h"
#include "sheet_font.h"
#include "sheet_lines.h"

namespace tessorin::paper {
namespace {

constexpr double kProbePoints = 100;
constexpr double kColumnGap = 1.1;  // a key column is this much wider than its widest line

// The widest line of `blocks`, in device pixels.
double Widest(const std::vector<TextBlock>& blocks, SheetLines& lines) {
  double widest = 1;
  for (const TextBlock& block : blocks) {
    for (const std::u16string_view line : block) {
      widest = std::max(widest, lines.Width(line));
    }
  }
  return widest;
}

// `line` without the spaces that fill its last cell: where its last character ends.
std::u16string_view WithoutEndSpaces(std::u16string_view line) {
  while (!line.empty() && line.back() == u' ') {
    line.remove_suffix(1);
  }
  return line;
}

// The widest line of `blocks` but their first (a worksheet page's header), to its last
// character, in device pixels.
double WidestBelowHeaders(const std::vector<TextBlock>& blocks, SheetLines& lines) {
  double widest = 0;
  for (const TextBlock& block : blocks) {
    for (std::size_t i = 1; i < block.size(); ++i) {
      widest = std::max(widest, lines.Width(WithoutEndSpaces(block[i])));
    }
  }
  return widest;
}

// One part of a set (problems or key) as planned for the page.
struct Part {
  std::vector<TextBlock> blocks;
  PartShape shape;
  PartPlan planned;
  bool answers = false;
  std::vector<std::u16string> paperHeaders;  // the header lines its blocks view, when rebuilt
  std::vector<bool> rebuilt;                 // a block's header line is one of them
};

// Gives each worksheet page of `part` the header line paper prints, with the whole class and
// name; true when any differs from the line as built.
bool RebuildHeaders(Part& part, const SetFacts& facts) {
  part.paperHeaders.reserve(part.blocks.size());  // never moved: the blocks view them
  part.rebuilt.assign(part.blocks.size(), false);
  for (std::size_t b = 0; b < part.blocks.size(); ++b) {
    std::optional<PaperHeader> header =
        PaperHeaderOf(part.blocks[b].front(), facts.classText, facts.nameText);
    if (header && header->line != part.blocks[b].front()) {
      part.paperHeaders.push_back(std::move(header->line));
      part.blocks[b].front() = part.paperHeaders.back();
      part.rebuilt[b] = true;
    }
  }
  return !part.paperHeaders.empty();
}

// Draws a rebuilt header line with its baseline at `origin`, no wider than `room`: a wider one
// is set smaller about the middle of its line, so it keeps its place and the lines below theirs.
void DrawHeaderLine(SheetLines& lines, QPainter& painter, const QFontMetricsF& metrics,
                    const QPointF& origin, std::u16string_view line, double room,
                    DrawnCharacters& drawn) {
  const double width = lines.Width(WithoutEndSpaces(line));
  if (width <= room) {
    lines.Draw(painter, origin, line, drawn);
    return;
  }
  const double toMiddle = (metrics.ascent() - metrics.descent()) / 2;
  const double scale = room / width * 0.999;  // rounding must not spill
  painter.save();
  painter.translate(origin.x(), origin.y() - toMiddle);
  painter.scale(scale, scale);
  lines.Draw(painter, QPointF(0, toMiddle), line, drawn);
  painter.restore();
}

// The worksheet pages of `range`, when `blocks` holds a whole set's.
void KeepSheets(std::vector<TextBlock>& blocks, SheetRange range) {
  if (blocks.size() == static_cast<std::size_t>(SheetRange::kSheets)) {
    blocks =
        std::vector<TextBlock>(blocks.begin() + (range.first - 1), blocks.begin() + range.last);
  }
}

}  // namespace

SetFacts FactsOf(const PaperSet& set) noexcept {
  return {View(set.classText), View(set.nameText), set.seed, set.setNumber, set.sameSet,
          set.aim ? std::string_view(set.aim->from) : std::string_view()};
}

QString RunningHeader(const PaperSet& set, bool answers, SheetRange onPage, int page, int pages) {
  return ToQString(RunningHeader(FactsOf(set), answers, onPage, page, pages));
}

SetPainter::SetPainter(QPagedPaintDevice& device, QPainter& painter)
    : SetPainter(device, painter, [&device] { device.newPage(); }) {}

SetPainter::SetPainter(const QPaintDevice& measure, QPainter& painter,
                       std::function<void()> newPage)
    : device_(measure), painter_(painter), newPage_(std::move(newPage)) {}

bool SetPainter::NewPage() {
  ++pages_;
  if (pages_ < first_ || pages_ > last_) {
    return false;
  }
  if (printed_ == 0 && padFront_) {
    ++printed_;  // the device's first page stays empty: this page is the back of a sheet
  }
  if (printed_ > 0) {
    newPage_();
  }
  ++printed_;
  return true;
}

void SetPainter::BlankPage() { static_cast<void>(NewPage()); }

void SetPainter::EndOnEvenPage() {
  if (printed_ % 2 == 1) {
    newPage_();
    ++printed_;
  }
}

void SetPainter::KeepOnly(int first, int last, bool twoSided) noexcept {
  first_ = std::max(first, 1);
  last_ = std::max(last, first_);
  padFront_ = twoSided && first_ % 2 == 0 && first_ < std::numeric_limits<int>::max();
}

PaintedSet SetPainter::Paint(const PaperSet& set, Parts parts, const PaperLayout& layout) {
  const QRectF area(QPointF(0, 0), QSizeF(painter_.viewport().size()));
  Part problems{
      TextBlocks(set.sheets.problemsText), ShapeOf(false, layout.roomy), {}, false, {}, {}};
  Part answers{TextBlocks(set.sheets.answersText), ShapeOf(true, layout.roomy), {}, true, {}, {}};

  // The type is sized for all 40 worksheet pages, so a range prints as the whole set would: the
  // widest line fills the width, or a key column its share of it.
  QFont font = SheetFont(kProbePoints);
  {
    SheetLines probe(QFont(font, &device_));
    double widest = Widest(problems.blocks, probe);
    const double keyWidest = Widest(answers.blocks, probe);
    widest =
        std::max(widest, answers.shape.columns > 1 ? keyWidest * kColumnGap * answers.shape.columns
                                                   : keyWidest);
    font.setPointSizeF(kProbePoints * area.width() / widest * 0.999);  // rounding must not spill
  }
  const QFontMetricsF metrics(font, &device_);
  SheetLines sheetLines(QFont(font, &device_));
  const int offset = problems.blocks.size() == static_cast<std::size_t>(SheetRange::kSheets)
                         ? layout.sheets.first - 1
                         : 0;  // the first printed block's worksheet page, less one
  KeepSheets(problems.blocks, layout.sheets);
  KeepSheets(answers.blocks, layout.sheets);
  const SetFacts facts = FactsOf(set);
  // Room for a header line holding the whole class and name: the widest other line of all 40
  // problems pages, as every other line keeps the size the lines as built give it.
  const double headerRoom =
      RebuildHeaders(problems, facts)
          ? WidestBelowHeaders(TextBlocks(set.sheets.problemsText), sheetLines)
          : 0;

  const double line = metrics.lineSpacing();
  const RunningHeaderBand band(device_, area, font.pointSizeF(),
                               ToQString(WidestRunningHeader(facts)), line);
  const double sheetTop = band.SheetTop();
  const double roomLines = band.RoomLines();
  problems.planned = PlanPart(problems.blocks, problems.shape, roomLines);
  answers.planned = PlanPart(answers.blocks, answers.shape, roomLines);

  PaintedSet painted;
  painted.firstPage = pages_;
  painted.fontPoints = font.pointSizeF();
  std::vector<const Part*> printed;
  if (HasProblems(parts)) {
    printed.push_back(&problems);
  }
  if (HasAnswers(parts)) {
    printed.push_back(&answers);
  }
  int total = 0;
  for (const Part* part : printed) {
    total += static_cast<int>(part->planned.plan.pages.size());
  }
  painted.problemPages =
      HasProblems(parts) ? static_cast<int>(problems.planned.plan.pages.size()) : 0;
  int page = 0;
  for (const Part* part : printed) {
    const double pitch = part->planned.pitch * line;
    const double columnWidth = area.width() / part->planned.columns;
    for (const std::vector<PlacedBlock>& placed : part->planned.plan.pages) {
      ++page;
      if (!NewPage()) {
        continue;
      }
      const QString header =
          ToQString(RunningHeader(facts, part->answers,
                                  {static_cast<int>(placed.front().block) + offset + 1,
                                   static_cast<int>(placed.back().block) + offset + 1},
                                  page, total));
      band.Draw(painter_, header);
      painted.drawn.Add(header);
      for (const PlacedBlock& at : placed) {
        const double top = sheetTop + at.row * pitch;
        const double left = at.column * columnWidth;
        if (at.firstLine == 0) {
          painted.outline.push_back(
              {part->answers, static_cast<int>(at.block) + offset + 1, printed_ - 1, top});
        }
        for (std::size_t i = 0; i < at.lineCount; ++i) {
          const QPointF origin(left, top + static_cast<double>(i) * pitch + metrics.ascent());
          const std::u16string_view text = part->blocks[at.block][at.firstLine + i];
          if (at.firstLine + i == 0 && !part->rebuilt.empty() && part->rebuilt[at.block]) {
            DrawHeaderLine(sheetLines, painter_, metrics, origin, text, headerRoom, painted.drawn);
          } else {
            sheetLines.Draw(painter_, origin, text, painted.drawn);
          }
        }
      }
    }
  }
  painted.pages = page;
  return painted;
}

}  // namespace tessorin::paper
