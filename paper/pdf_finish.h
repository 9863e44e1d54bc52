#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QSet>
#include <QString>
#include <cstdio>
#include <vector>

namespace tessorin::paper {

/// A bookmark of the finished PDF.
struct PdfBookmark {
  QString group;  // the top-level entry it sits under
  QString title;
  int page = 0;          // from 0
  double topPoints = 0;  // below the top edge of the paper
};

/// The characters drawn in the sheet font, each once, in the order first drawn: the order in
/// which the toolkit numbers their glyphs in the PDF.
class DrawnCharacters {
public:
  void Add(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
      Add(c);
    }
  }
  void Add(const DrawnCharacters& more) {
    for (const char32_t c : more.order_) {
      Add(c);
    }
  }
  void Add(char32_t c) {
    if (!seen_.contains(c)) {
      seen_.insert(c);
      order_.push_back(c);
    }
  }
  [[nodiscard]] bool Contains(char32_t c) const { return seen_.contains(c); }
  [[nodiscard]] const std::vector<char32_t>& InOrder() const noexcept { return order_; }

private:
  QSet<char32_t> seen_;
  std::vector<char32_t> order_;
};

/// What the toolkit's PDF lacks.
struct PdfFinish {
  QString title;
  QString creator;
  QDateTime created;
  QFont font;             // the font the text was drawn in
  DrawnCharacters drawn;  // every character drawn in it
  std::vector<PdfBookmark> bookmarks;
};

/// Rewrites a PDF the toolkit wrote so that its text copies and searches exactly as drawn,
/// with title, creator, creation date and bookmarks, and an identifier made from its content:
/// the same input gives the same bytes. Throws std::runtime_error on a PDF it cannot read.
[[nodiscard]] QByteArray FinishPdf(const QByteArray& pdf, const PdfFinish& finish);

/// FinishPdf from the file at `drawnPath` to `output`, reading the drawn file as it goes rather
/// than holding it, for PDFs as long as a whole class. Throws std::runtime_error as FinishPdf.
void FinishPdfFile(const QString& drawnPath, std::FILE* output, const PdfFinish& finish);

/// SOURCE_DATE_EPOCH when it is set to a whole number of seconds, as reproducible builds
/// expect; the present moment otherwise.
[[nodiscard]] QDateTime CreationTime();

}  // namespace tessorin::paper
