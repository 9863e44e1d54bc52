#include "sheet_font.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

#include "qt_text/qt_text.h"
#include "set_painter.h"
#include "set_pdf.h"

namespace tessorin::paper {
namespace {

QString Family() { return QString::fromUtf16(kSheetFamily); }

QString CodePoint(char32_t c) { return ToQString(CodePointText(c)); }

}  // namespace

QString FontGap::English(const QString& where) const {
  if (character == 0) {
    return QStringLiteral("the font %1 is not installed; install the Debian package fonts-noto-cjk")
        .arg(Family());
  }
  if (pupil) {
    return ToQString(LackingCharacterEnglish(View(where), character));
  }
  return QStringLiteral(
             "the font %1 has no character %2; it cannot be printed (the font comes with the "
             "Debian package fonts-noto-cjk)")
      .arg(Family(), CodePoint(character));
}

QString FontGap::Chinese(const QString& where) const {
  if (character == 0) {
    return QStringLiteral("没有安装字体 %1；请安装 Debian 软件包 fonts-noto-cjk").arg(Family());
  }
  if (pupil) {
    return ToQString(LackingCharacterChinese(View(where), character));
  }
  return QStringLiteral(
             "字体 %1 里没有字符 %2，无法打印（该字体来自 Debian 软件包 fonts-noto-cjk）")
      .arg(Family(), CodePoint(character));
}

QFont SheetFont(double points) {
  QFont font(Family());
  font.setPointSizeF(points);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoFontMerging);  // a missing glyph must not hide behind another font
  return font;
}

// The first character of `text` the font lacks, each character asked about once.
std::optional<char32_t> FirstLacking(const QRawFont& raw, const QString& text,
                                     QSet<char32_t>& checked) {
  for (const char32_t c : text.toUcs4()) {
    if (!checked.contains(c)) {
      checked.insert(c);
      if (!raw.supportsCharacter(c)) {
        return c;
      }
    }
  }
  return std::nullopt;
}

std::optional<FontGap> FontProblem(const QString& text) {
  if (!QFontDatabase::families().contains(Family())) {
    return FontGap{};
  }
  QSet<char32_t> checked;
  if (const auto lacking = FirstLacking(QRawFont::fromFont(SheetFont(12)), text, checked)) {
    return FontGap{*lacking, std::nullopt};
  }
  return std::nullopt;
}

std::optional<FontGap> FontProblem(const std::vector<Pupil>& pupils) {
  if (!QFontDatabase::families().contains(Family())) {
    return FontGap{};
  }
  const QRawFont raw = QRawFont::fromFont(SheetFont(12));
  QSet<char32_t> checked;
  const SetFacts aimed{{}, {}, 0, 1, true, "2026-01-01"};
  const QString own = ToQString(RunningHeader(aimed, false, {1, 2}, 0, 0) +
                                RunningHeader(aimed, true, {1, 2}, 0, 0)) +
                      QStringLiteral("班级：姓名____月日分秒Page答案0123456789×÷=()…");
  if (const auto lacking = FirstLacking(raw, own, checked)) {
    return FontGap{*lacking, std::nullopt};
  }
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    const QString title = SetTitle({pupils[i].classText, pupils[i].nameText, 0, 1, {}});
    if (const auto lacking = FirstLacking(raw, title, checked)) {
      return FontGap{*lacking, i};
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::paper
