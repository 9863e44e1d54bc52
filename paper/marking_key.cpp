/*
 * Gathers each pupil's marking-key lines from the answer sheets and lays them out on A4 pages in
 * columns. MarkingKey::Add collects a heading and lines per pupil in order; Blocks and Header feed
 * PaintMarkingKey, which fits the font to the width, plans the pages and draws them.
 * RenderMarkingKeyPdf wraps that in a PDF writer, and PrintMarkingKey either writes the PDF to the
 * printer's output file or submits it through SubmitPdf.
 */
#include "marking_key.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <exception>

#include "a4_page.h"
#include "paper/plan/text_blocks.h"
#include "pdf_target.h"
#include "printer_queue.h"
#include "qt_text/qt_text.h"
#include "running_header.h"
#include "sheet_font.h"
#include "sheet_lines.h"

namespace tessorin::paper {
namespace {

constexpr double kProbePoints = 100;

}  // namespace

void MarkingKey::Add(const PaperSet& set) {
  // The first set added fixes the seed and first set number for the header; later sets only move
  // lastSet_.
  if (pupils_.empty()) {
    seed_ = set.seed;
    firstSet_ = set.setNumber;
  }
  lastSet_ = set.setNumber;
  const std::u16string_view answers = set.sheets.answersText;
  const std::vector<TextBlock> blocks = TextBlocks(answers);
  std::u16string lines;
  // Only when a block exists for the last chosen sheet; otherwise the pupil keeps a heading with
  // no lines. Sheets count from 1, so sheets 2 to 3 take blocks 1 and 2.
  if (blocks.size() >= static_cast<std::size_t>(sheets_.last)) {
    const std::u16string_view first = blocks[static_cast<std::size_t>(sheets_.first - 1)].front();
    const std::u16string_view last = blocks[static_cast<std::size_t>(sheets_.last - 1)].back();
    // One span from the first block's first line to the last block's last line, so everything
    // between, line breaks included, stays as written.
    lines = answers.substr(static_cast<std::size_t>(first.data() - answers.data()),
                           static_cast<std::size_t>(last.data() + last.size() - first.data()));
  }
  pupils_.push_back({MarkingHeading(pupils_.size() + 1, View(set.classText), View(set.nameText)),
                     std::move(lines), set.classText.toStdU16String()});
}

std::vector<MarkingBlock> MarkingKey::Blocks() const {
  std::vector<MarkingBlock> blocks;
  blocks.reserve(pupils_.size());
  for (const Kept& pupil : pupils_) {
    blocks.push_back({pupil.heading, TextBlocks(pupil.keyLines)});
  }
  return blocks;
}

std::u16string MarkingKey::Header(int page, int pages) const {
  std::vector<std::u16string_view> classes;
  classes.reserve(pupils_.size());
  for (const Kept& pupil : pupils_) {
    classes.push_back(pupil.classText);
  }
  return MarkingKeyHeader(ClassesOf(classes), sheets_, seed_, firstSet_, lastSet_, page, pages);
}

PaintedMarkingKey PaintMarkingKey(QPagedPaintDevice& device, QPainter& painter,
                                  const MarkingKey& key) {
  const QRectF area(QPointF(0, 0), QSizeF(painter.viewport().size()));
  const std::vector<MarkingBlock> blocks = key.Blocks();
  // Two columns of the widest key line, each with its gap, fill the width: the font is fixed
  // pitch, so a cell is the width of a digit.
  const int keyCells = WidestKeyCells(blocks);
  QFont font = SheetFont(kProbePoints);
  {
    SheetLines probe(QFont(font, &device));
    // Kept above zero so the division below never divides by zero.
    const double cell = std::max(probe.Width(u"0"), 1e-6);
    // Size scales linearly from the probe: a 500-wide area, a digit 60 wide at 100 points and 100
    // cells give 100 × 500 / 6000 ≈ 8.33 points, times 0.999 ≈ 8.325.
    font.setPointSizeF(kProbePoints * area.width() / (MarkingCellsAcross(keyCells) * cell) *
                       0.999);  // rounding must not spill
  }
  const QFontMetricsF metrics(font, &device);
  SheetLines lines(QFont(font, &device));

  const double line = metrics.lineSpacing();
  // The band is measured with three-digit page numbers, so every real header up to 888 pages fits
  // the same band.
  const RunningHeaderBand band(device, area, font.pointSizeF(), ToQString(key.Header(888, 888)),
                               line);
  const double sheetTop = band.SheetTop();
  const MarkingKeyPlan plan =
      PlanMarkingKey(blocks, keyCells + kMarkingGapCells - 1, band.RoomLines());

  PaintedMarkingKey painted;
  painted.fontPoints = font.pointSizeF();
  painted.pages = static_cast<int>(plan.pages.size());
  const double pitch = kMarkingPitch * line;
  const double columnWidth = area.width() / kMarkingColumns;
  const double topMargin = device.pageLayout().margins(QPageLayout::Point).top();
  // Bookmarks are placed in points: top is in device pixels, so at 1200 dpi 1200 pixels down is 72
  // points below the top margin.
  const double pixelsPerPoint = device.logicalDpiY() / 72.0;
  for (std::size_t page = 0; page < plan.pages.size(); ++page) {
    if (page > 0) {
      device.newPage();
    }
    const QString headerText = ToQString(key.Header(static_cast<int>(page) + 1, painted.pages));
    band.Draw(painter, headerText);
    painted.drawn.Add(headerText);
    for (const MarkingLine& placed : plan.pages[page]) {
      // Rows count in line pitches under the header band; the baseline sits one ascent below the
      // row's top.
      const double top = sheetTop + placed.row * pitch;
      if (placed.opens) {
        painted.bookmarks.push_back({QStringLiteral("批改答案"),
                                     ToQString(blocks[placed.block].heading),
                                     static_cast<int>(page), topMargin + top / pixelsPerPoint});
      }
      lines.Draw(painter, QPointF(placed.column * columnWidth, top + metrics.ascent()), placed.text,
                 painted.drawn);
    }
  }
  return painted;
}

namespace {

// Draws `key` onto `out` as an A4 PDF and says what finishing it must add.
PdfFinish DrawMarkingKey(QIODevice& out, const MarkingKey& key, int* pages) {
  PdfFinish finish{QStringLiteral("批改答案"), kCreator, CreationTime(), SheetFont(12), {}, {}};
  QPdfWriter writer(&out);
  writer.setCreator(kCreator);
  writer.setTitle(finish.title);
  writer.setPageLayout(A4Layout());
  QPainter painter(&writer);
  PaintedMarkingKey painted = PaintMarkingKey(writer, painter, key);
  if (pages != nullptr) {
    *pages = painted.pages;
  }
  finish.drawn = std::move(painted.drawn);
  finish.bookmarks = std::move(painted.bookmarks);
  return finish;
}

}  // namespace

QByteArray RenderMarkingKeyPdf(const MarkingKey& key, int* pages) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const PdfFinish finish = DrawMarkingKey(buffer, key, pages);
  return FinishPdf(buffer.data(), finish);
}

bool PrintMarkingKey(QPrinter& printer, const MarkingKey& key, QString& error, bool fitToPrintable,
                     int* pages) {
  try {
    const QByteArray pdf = RenderMarkingKeyPdf(key, pages);
    // A printer set to PDF output gets the finished bytes in its file directly; any other gets a
    // temporary PDF handed to SubmitPdf.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
      if (QString why; !WriteToTarget(printer.outputFileName(), pdf, why)) {
        error = QStringLiteral("无法写入 %1：%2").arg(printer.outputFileName(), why);
        return false;
      }
      return true;
    }
    // Removed when job goes out of scope, after SubmitPdf has returned.
    QTemporaryFile job(QDir::tempPath() + QStringLiteral("/tessorin-job-XXXXXX.pdf"));
    if (!job.open() || job.write(pdf) != pdf.size() || !job.flush()) {
      error =
          QStringLiteral("无法在临时文件夹 %1 里写入打印任务；磁盘可能已满").arg(QDir::tempPath());
      return false;
    }
    return SubmitPdf(printer, job.fileName(), error, fitToPrintable);
  } catch (const std::exception&) {
    error = QStringLiteral("无法完成这份打印任务");
    return false;
  }
}

}  // namespace tessorin::paper
