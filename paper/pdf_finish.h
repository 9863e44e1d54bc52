#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QSet>
#include <QString>
#include <vector>

namespace tessorin::paper {

/// A bookmark of the finished PDF.
struct PdfBookmark {
  QString group;  // the top-level entry it sits under
  QString title;
  int page = 0;          // from 0
  double topPoints = 0;  // below the top edge of the paper
};

/// What the toolkit's PDF lacks.
struct PdfFinish {
  QString title;
  QString creator;
  QDateTime created;
  QFont font;            // the font the text was drawn in
  QSet<char32_t> drawn;  // every character drawn in it
  std::vector<PdfBookmark> bookmarks;
};

/// Rewrites a PDF the toolkit wrote so that its text copies and searches exactly as drawn,
/// with title, creator, creation date and bookmarks, and an identifier made from its content:
/// the same input gives the same bytes. Throws std::runtime_error on a PDF it cannot read.
[[nodiscard]] QByteArray FinishPdf(const QByteArray& pdf, const PdfFinish& finish);

/// SOURCE_DATE_EPOCH when it is set to a whole number of seconds, as reproducible builds
/// expect; the present moment otherwise.
[[nodiscard]] QDateTime CreationTime();

}  // namespace tessorin::paper
