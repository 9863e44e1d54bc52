#include "sheet_lines.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPointF>

namespace tessorin::paper {
namespace {

// Calls `take` with each code point of `line`; a lone surrogate stands for itself.
template <typename Take>
void ForEachCharacter(std::u16string_view line, Take take) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    char32_t c = line[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < line.size() && line[i + 1] >= 0xDC00 &&
        line[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (line[++i] - 0xDC00);
    }
    take(c);
  }
}

}  // namespace

SheetLines::SheetLines(const QFont& font) : raw_(QRawFont::fromFont(font)) {}

const SheetLines::Glyph& SheetLines::Of(char32_t c) {
  auto known = glyphs_.constFind(c);
  if (known == glyphs_.cend()) {
    Glyph glyph;
    const QVector<quint32> indexes = raw_.glyphIndexesForString(QString::fromUcs4(&c, 1));
    if (!indexes.isEmpty()) {
      glyph.index = indexes.front();
      glyph.advance = raw_.advancesForGlyphIndexes(QVector<quint32>{glyph.index}).value(0).x();
    }
    known = glyphs_.insert(c, glyph);
  }
  return *known;
}

double SheetLines::Width(std::u16string_view line) {
  double width = 0;
  ForEachCharacter(line, [&](char32_t c) { width += Of(c).advance; });
  return width;
}

void SheetLines::Draw(QPainter& painter, const QPointF& origin, std::u16string_view line,
                      DrawnCharacters& drawn) {
  indexes_.clear();
  positions_.clear();
  double x = 0;
  ForEachCharacter(line, [&](char32_t c) {
    const Glyph& glyph = Of(c);
    indexes_.push_back(glyph.index);
    positions_.push_back(QPointF(x, 0));
    x += glyph.advance;
    drawn.Add(c);
  });
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(indexes_);
  run.setPositions(positions_);
  painter.drawGlyphRun(origin, run);
}

}  // namespace tessorin::paper
