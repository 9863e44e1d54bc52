#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;

namespace tessorin::paper {

/// The band a printed page's running header takes above the sheet lines: the header's font,
/// the rule under it and where the lines start, all in device pixels from the area's top.
class RunningHeaderBand {
public:
  /// Fits the header to `area`: three quarters of the sheet lines' size, smaller when
  /// `widestHeader` (measured at its longest page number, so every page keeps the same room)
  /// would not fit on one line. `lineSpacing` is the sheet lines' spacing on `device`.
  RunningHeaderBand(const QPaintDevice& device, const QRectF& area, double sheetPoints,
                    const QString& widestHeader, double lineSpacing);

  /// Draws `header` and the rule under it at the top of the page.
  void Draw(QPainter& painter, const QString& header) const;

  /// Where the sheet lines start.
  [[nodiscard]] double SheetTop() const noexcept { return sheetTop_; }
  /// How many sheet lines fit below the band, at least one.
  [[nodiscard]] double RoomLines() const noexcept { return roomLines_; }

private:
  QRectF area_;
  QFont font_;
  double ruleY_ = 0;
  double sheetTop_ = 0;
  double roomLines_ = 1;
};

}  // namespace tessorin::paper
