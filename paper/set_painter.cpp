#include "set_painter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "page_plan.h"
#include "sheet_font.h"

namespace tessorin::paper {
namespace {

constexpr double kProblemPitch = 1.9;  // at least this many lines apart: room to write answers
constexpr double kAnswerPitch = 1.3;
constexpr double kHeaderScale = 0.75;  // the running header's size against the sheet lines'
constexpr double kMinHeaderPoints = 3;
constexpr double kProbePoints = 100;
constexpr int kHeaderFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

// With a fixed-pitch font and no kerning a line is as wide as its characters added up, so each
// character is measured once instead of every line being shaped again.
class LineWidths {
public:
  explicit LineWidths(const QFontMetricsF& metrics) : metrics_(metrics) {}

  double Of(const QString& line) {
    double width = 0;
    for (const char32_t c : line.toUcs4()) {
      auto known = widths_.constFind(c);
      if (known == widths_.cend()) {
        known = widths_.insert(c, metrics_.horizontalAdvance(QString::fromUcs4(&c, 1)));
      }
      width += *known;
    }
    return width;
  }

private:
  const QFontMetricsF& metrics_;
  QHash<char32_t, double> widths_;
};

double WidestLine(const std::vector<QStringList>& blocks, LineWidths& widths) {
  double widest = 1;
  for (const QStringList& block : blocks) {
    for (const QString& line : block) {
      widest = std::max(widest, widths.Of(line));
    }
  }
  return widest;
}

// One part of a set (problems or key) as planned for the page.
struct Part {
  std::vector<QStringList> blocks;
  PagePlan plan;
  double pitch = 0;
  bool answers = false;
};

}  // namespace

QString RunningHeader(const PaperSet& set, bool answers, SheetRange onPage, int page, int pages) {
  const QString sheets = onPage.first == onPage.last
                             ? QStringLiteral("Page%1").arg(onPage.first)
                             : QStringLiteral("Page%1–%2").arg(onPage.first).arg(onPage.last);
  return QStringLiteral("%1 %2 · %3 %4 · 种子 %5 第 %6 套 · 第 %7 页 / 共 %8 页")
      .arg(CleanedEntry(set.classText), CleanedEntry(set.nameText),
           answers ? QStringLiteral("答案") : QStringLiteral("题目"), sheets)
      .arg(set.seed)
      .arg(set.setNumber)
      .arg(page)
      .arg(pages);
}

SetPainter::SetPainter(QPagedPaintDevice& device, QPainter& painter)
    : device_(device), painter_(painter) {}

bool SetPainter::NewPage() {
  ++pages_;
  if (pages_ < first_ || pages_ > last_) {
    return false;
  }
  if (printed_ > 0) {
    device_.newPage();
  }
  ++printed_;
  return true;
}

void SetPainter::BlankPage() { static_cast<void>(NewPage()); }

void SetPainter::KeepOnly(int first, int last) noexcept {
  first_ = std::max(first, 1);
  last_ = std::max(last, first_);
}

PaintedSet SetPainter::Paint(const PaperSet& set, Parts parts, SheetRange sheets) {
  const QRectF area(QPointF(0, 0), QSizeF(painter_.viewport().size()));
  Part problems{TextBlocks(set.sheets.problemsText), {}, 0, false};
  Part answers{TextBlocks(set.sheets.answersText), {}, 0, true};

  QFont font = SheetFont(kProbePoints);
  {
    const QFontMetricsF probe(font, &device_);
    LineWidths widths(probe);
    const double widest =
        std::max(WidestLine(problems.blocks, widths), WidestLine(answers.blocks, widths));
    font.setPointSizeF(kProbePoints * area.width() / widest * 0.999);  // rounding must not spill
  }
  const QFontMetricsF metrics(font, &device_);
  // The type is sized for all 40 worksheet pages, so a range prints as the whole set would.
  int offset = 0;  // the first block's worksheet page, less one
  for (Part* part : {&problems, &answers}) {
    if (part->blocks.size() == static_cast<std::size_t>(SheetRange::kSheets)) {
      part->blocks = std::vector<QStringList>(part->blocks.begin() + (sheets.first - 1),
                                              part->blocks.begin() + sheets.last);
      offset = sheets.first - 1;
    }
  }

  // The header is measured at its longest page number, so every page keeps the same room. It
  // stays one line: a long class or name sets it in smaller type (the font is fixed pitch, so
  // its width follows its size).
  QFont headerFont = SheetFont(font.pointSizeF() * kHeaderScale);
  const QString widestHeader = RunningHeader(set, true, {38, 40}, 888, 888);
  const double headerWidth = QFontMetricsF(headerFont, &device_).horizontalAdvance(widestHeader);
  if (headerWidth > area.width()) {
    headerFont.setPointSizeF(
        std::max(kMinHeaderPoints, headerFont.pointSizeF() * area.width() / headerWidth * 0.98));
  }
  const double headerHeight =
      QFontMetricsF(headerFont, &device_).boundingRect(area, kHeaderFlags, widestHeader).height();
  const double ruleY = headerHeight + 0.25 * metrics.lineSpacing();
  const double sheetTop = headerHeight + 0.6 * metrics.lineSpacing();
  const double room = std::max(area.height() - sheetTop, metrics.lineSpacing());
  const auto rowsAt = [&](double pitch) {
    return 1 + static_cast<int>((room - metrics.lineSpacing()) / (metrics.lineSpacing() * pitch));
  };
  problems.plan = PlanPages(problems.blocks, rowsAt(kProblemPitch));
  answers.plan = PlanPages(answers.blocks, rowsAt(kAnswerPitch));
  // Problems spread over the page for room to write; the key stays compact.
  problems.pitch = problems.plan.rowsUsed > 1
                       ? (room - metrics.lineSpacing()) / (problems.plan.rowsUsed - 1)
                       : metrics.lineSpacing();
  answers.pitch = metrics.lineSpacing() * kAnswerPitch;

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
    total += static_cast<int>(part->plan.pages.size());
  }
  int page = 0;
  for (const Part* part : printed) {
    for (const std::vector<PlacedBlock>& placed : part->plan.pages) {
      ++page;
      if (!NewPage()) {
        continue;
      }
      const QString header = RunningHeader(set, part->answers,
                                           {static_cast<int>(placed.front().block) + offset + 1,
                                            static_cast<int>(placed.back().block) + offset + 1},
                                           page, total);
      painter_.setFont(headerFont);
      painter_.drawText(area, kHeaderFlags, header);
      painter_.drawLine(QPointF(0, ruleY), QPointF(area.width(), ruleY));
      painted.drawn.Add(header);
      painter_.setFont(font);
      for (const PlacedBlock& at : placed) {
        const double top = sheetTop + at.row * part->pitch;
        if (at.firstLine == 0) {
          painted.outline.push_back(
              {part->answers, static_cast<int>(at.block) + offset + 1, printed_ - 1, top});
        }
        for (qsizetype i = 0; i < at.lineCount; ++i) {
          const QString& line = part->blocks[at.block][at.firstLine + i];
          painter_.drawText(
              QPointF(0, top + static_cast<double>(i) * part->pitch + metrics.ascent()), line);
          painted.drawn.Add(line);
        }
      }
    }
  }
  painted.pages = page;
  return painted;
}

}  // namespace tessorin::paper
