/*
 * Renders one page of a print job to an image. The plan piece covering the page is found, and only
 * that page of its set is painted. A PDF writer that writes into a discarded buffer provides the
 * resolution, so text is set as for the job.
 */
#include "job_page_image.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "a4_page.h"
#include "set_painter.h"

namespace tessorin::paper {

QImage DrawJobPage(const std::vector<PaperSet>& sets, const JobPlan& plan, int page,
                   const PaperChoice& choice, int width) {
  const QPageLayout layout = A4Layout();
  const QSizeF paper = layout.fullRectPoints().size();
  QImage image(width, static_cast<int>(std::lround(width * paper.height() / paper.width())),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  // A piece with firstPage 5 and 3 pages covers pages 5, 6 and 7.
  const auto piece = std::find_if(plan.pieces.begin(), plan.pieces.end(), [page](const auto& p) {
    return page >= p.firstPage && page < p.firstPage + p.pages;
  });
  if (piece == plan.pieces.end() || piece->set >= sets.size()) {
    return image;
  }
  // Laid out on the writer a PDF job is drawn with, and painted here at a smaller scale: the
  // image claims the writer's resolution, so the fonts the painter sets are the writer's too.
  QBuffer nowhere;
  nowhere.open(QIODevice::WriteOnly);
  QPdfWriter measure(&nowhere);
  measure.setPageLayout(layout);
  constexpr double kInchesPerMetre = 1 / 0.0254;
  image.setDotsPerMeterX(static_cast<int>(std::lround(measure.resolution() * kInchesPerMetre)));
  image.setDotsPerMeterY(image.dotsPerMeterX());

  const QRect area = layout.paintRectPixels(measure.resolution());
  // Writer pixels to image pixels: A4 is about 595 points wide, so at a resolution of 1200 it
  // spans about 9921 writer pixels, and a 600-pixel image scales by about 0.06.
  const double scale = width / (paper.width() / 72.0 * measure.resolution());
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  painter.setViewport(QRect(QPoint(0, 0), area.size()));
  painter.setWindow(QRect(QPoint(0, 0), area.size()));
  // The translate applies before the scale, so the printable area's offset shrinks with the page.
  painter.setWorldTransform(QTransform::fromScale(scale, scale).translate(area.left(), area.top()));
  SetPainter setPainter(measure, painter, [] {});
  // Page within the set, from 1: page 6 of a piece starting at 5 is its 2nd, and KeepOnly(2, 2)
  // paints that one alone.
  const int onSet = page - piece->firstPage + 1;
  setPainter.KeepOnly(onSet, onSet);
  static_cast<void>(setPainter.Paint(sets[piece->set], piece->parts, choice.layout));
  return image;
}

}  // namespace tessorin::paper
