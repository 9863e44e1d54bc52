#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QVector>
#include <string_view>

#include "pdf_finish.h"

class QPainter;
class QPointF;

namespace tessorin::paper {

/// Draws sheet lines in the fixed-pitch sheet font as glyph runs: each character's glyph and
/// advance are looked up once, and a line's positions are added up rather than shaped, since the
/// font has no kerning or ligatures that the sheets use. Every character drawn is recorded.
class SheetLines {
public:
  /// `font` bound to the device it is drawn on, so its size is the device's.
  explicit SheetLines(const QFont& font);

  /// The width of `line` in device pixels.
  [[nodiscard]] double Width(std::u16string_view line);

  /// Draws `line` with its baseline starting at `origin`.
  void Draw(QPainter& painter, const QPointF& origin, std::u16string_view line,
            DrawnCharacters& drawn);

private:
  struct Glyph {
    quint32 index = 0;
    double advance = 0;
  };
  const Glyph& Of(char32_t c);

  QRawFont raw_;
  QHash<char32_t, Glyph> glyphs_;
  QVector<quint32> indexes_;  // reused from line to line
  QVector<QPointF> positions_;
};

}  // namespace tessorin::paper
