#include "sheet_font.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

namespace tessorin::paper {
namespace {

QString Family() { return QString::fromUtf16(kSheetFamily); }

}  // namespace

QFont SheetFont(double points) {
  QFont font(Family());
  font.setPointSizeF(points);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoFontMerging);  // a missing glyph must not hide behind another font
  return font;
}

std::optional<QString> FontProblem(const QString& text) {
  if (!QFontDatabase::families().contains(Family())) {
    return QStringLiteral("the font %1 is not installed; install the Debian package fonts-noto-cjk")
        .arg(Family());
  }
  const QRawFont raw = QRawFont::fromFont(SheetFont(12));
  QSet<char32_t> checked;
  for (const char32_t c : text.toUcs4()) {
    if (checked.contains(c)) {
      continue;
    }
    checked.insert(c);
    if (!raw.supportsCharacter(c)) {
      return QStringLiteral(
                 "the font %1 has no character U+%2 (%3); it cannot be printed "
                 "(the font comes with the Debian package fonts-noto-cjk)")
          .arg(Family(), QString::number(c, 16).toUpper().rightJustified(4, u'0'),
               QString::fromUcs4(&c, 1));
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::paper
