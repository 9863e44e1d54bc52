#include "sheets_pdf.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "qt_text/qt_text.h"

namespace tessorin::cli {
namespace {

constexpr double kMarginMm = 15;
constexpr double kProblemLinePitch = 1.9;  // room to write answers into the blanks
constexpr double kAnswerLinePitch = 1.3;
constexpr double kFooterLines = 1.5;  // the printed page number and its gap
constexpr qsizetype kSheetLines = 9;  // a worksheet page: its header and eight rows
constexpr int kSheetSlot = 10;        // its nine lines and a gap

// One worksheet page as printed: its header line and its eight rows, never split.
using Sheet = QStringList;

// A worksheet page begins at a non-empty line after an empty one (after the first page of the
// key only one empty line stands between two pages) and runs for nine lines.
std::vector<Sheet> SplitSheets(const std::u16string& text) {
  const QStringList lines = ToQString(text).split(QStringLiteral("\r\n"));
  std::vector<Sheet> sheets;
  for (qsizetype at = 1; at < lines.size(); ++at) {
    if (lines[at - 1].isEmpty() && !lines[at].isEmpty()) {
      sheets.push_back(lines.mid(at, kSheetLines));
      at += kSheetLines - 1;
    }
  }
  return sheets;
}

// Latin takes one cell and CJK two, so the font that fits one line fits every shorter one.
QFont SheetFont() {
  const QString family = QStringLiteral("Noto Sans Mono CJK SC");
  QFont font = QFontDatabase::families().contains(family)
                   ? QFont(family)
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setKerning(false);
  return font;
}

double WidestLine(const std::vector<Sheet>& sheets, const QFontMetricsF& metrics) {
  double widest = 0;
  for (const Sheet& sheet : sheets) {
    for (const QString& line : sheet) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
  }
  return widest;
}

// Prints sheets onto A4 pages, whole sheets only, with the page number at the foot.
class PdfPages {
public:
  PdfPages(QPdfWriter& writer, QPainter& painter, const QFont& font)
      : writer_(writer), painter_(painter), metrics_(font, &writer) {
    painter_.setFont(font);
    width_ = painter_.viewport().width();
    height_ = painter_.viewport().height();
  }

  // Whole sheets per printed page, lines at least `pitch` times the font's line spacing apart.
  [[nodiscard]] int SheetsPerPage(double pitch) const {
    const double line = metrics_.lineSpacing() * pitch;
    return std::max(1, static_cast<int>((Room() + line) / (kSheetSlot * line)));
  }

  // Starts on a new printed page, so the key never shares one with the problems. With `fill`
  // the lines spread out over the whole page: more room to write.
  void Print(const std::vector<Sheet>& sheets, double pitch, bool fill) {
    const int perPage = SheetsPerPage(pitch);
    const double line = fill ? Room() / (kSheetSlot * perPage - 1) : metrics_.lineSpacing() * pitch;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      const int slot = static_cast<int>(i) % perPage;
      if (slot == 0) {
        NewPage();
      }
      for (qsizetype row = 0; row < sheets[i].size(); ++row) {
        const double baseline =
            static_cast<double>(kSheetSlot * slot + row) * line + metrics_.ascent();
        painter_.drawText(QPointF(0, baseline), sheets[i][row]);
      }
    }
  }

  // Numbers the last page; returns how many there are.
  int Finish() {
    Footer();
    return pages_;
  }

private:
  [[nodiscard]] double Room() const { return height_ - kFooterLines * metrics_.lineSpacing(); }

  void NewPage() {
    if (pages_ > 0) {
      Footer();
      writer_.newPage();
    }
    ++pages_;
  }

  void Footer() {
    const QString number = QString::number(pages_);
    const double x = (width_ - metrics_.horizontalAdvance(number)) / 2;
    painter_.drawText(QPointF(x, height_ - metrics_.descent()), number);
  }

  QPdfWriter& writer_;
  QPainter& painter_;
  QFontMetricsF metrics_;
  double width_ = 0;
  double height_ = 0;
  int pages_ = 0;
};

}  // namespace

PrintLayout WriteSheetsPdf(const Worksheets& built, QIODevice& device) {
  QPdfWriter writer(&device);
  writer.setCreator(QStringLiteral("Tessorin 1.00"));
  writer.setTitle(QStringLiteral("Tessorin"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                   QPageLayout::Millimeter));
  const std::vector<Sheet> problems = SplitSheets(built.problemsText);
  const std::vector<Sheet> answers = SplitSheets(built.answersText);

  QFont font = SheetFont();
  constexpr double kProbePoints = 100;
  font.setPointSizeF(kProbePoints);
  const double printableWidth = writer.pageLayout().paintRectPixels(writer.resolution()).width();
  const double widest = WidestLine(problems, QFontMetricsF(font, &writer));
  PrintLayout layout;
  layout.fontPoints = kProbePoints * printableWidth / widest * 0.999;  // rounding must not wrap
  font.setPointSizeF(layout.fontPoints);

  QPainter painter(&writer);
  PdfPages pages(writer, painter, font);
  layout.sheetsPerProblemPage = pages.SheetsPerPage(kProblemLinePitch);
  layout.sheetsPerAnswerPage = pages.SheetsPerPage(kAnswerLinePitch);
  pages.Print(problems, kProblemLinePitch, true);
  pages.Print(answers, kAnswerLinePitch, false);
  layout.printedPages = pages.Finish();
  return layout;
}

bool SaveSheetsPdf(const Worksheets& sheets, const QString& path, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  WriteSheetsPdf(sheets, file);
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace tessorin::cli
