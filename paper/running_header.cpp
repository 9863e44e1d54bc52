#include "running_header.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "sheet_font.h"

namespace tessorin::paper {
namespace {

constexpr double kHeaderScale = 0.75;  // the running header's size against the sheet lines'
constexpr double kMinHeaderPoints = 3;
constexpr int kHeaderFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

}  // namespace

RunningHeaderBand::RunningHeaderBand(const QPaintDevice& device, const QRectF& area,
                                     double sheetPoints, const QString& widestHeader,
                                     double lineSpacing)
    : area_(area), font_(SheetFont(sheetPoints * kHeaderScale)) {
  // The header stays one line: a long class or name sets it in smaller type (the font is
  // fixed pitch, so its width follows its size).
  const double headerWidth = QFontMetricsF(font_, &device).horizontalAdvance(widestHeader);
  if (headerWidth > area.width()) {
    font_.setPointSizeF(
        std::max(kMinHeaderPoints, font_.pointSizeF() * area.width() / headerWidth * 0.98));
  }
  const double headerHeight =
      QFontMetricsF(font_, &device).boundingRect(area, kHeaderFlags, widestHeader).height();
  ruleY_ = headerHeight + 0.25 * lineSpacing;
  sheetTop_ = headerHeight + 0.6 * lineSpacing;
  roomLines_ = std::max(area.height() - sheetTop_, lineSpacing) / lineSpacing;
}

void RunningHeaderBand::Draw(QPainter& painter, const QString& header) const {
  painter.setFont(font_);
  painter.drawText(area_, kHeaderFlags, header);
  painter.drawLine(QPointF(0, ruleY_), QPointF(area_.width(), ruleY_));
}

}  // namespace tessorin::paper
