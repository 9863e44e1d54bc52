#include "set_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "a4_page.h"
#include "pdf_finish.h"
#include "qt_text/qt_text.h"
#include "set_painter.h"

namespace tessorin::paper {

QString SetTitle(const PaperSet& set) {
  return ToQString(CleanEntry(View(set.classText))) + u' ' + ToQString(CleanEntry(View(set.nameText)));
}

QByteArray RenderSetPdf(const PaperSet& set) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PaintedSet painted;
  double pixelsPerPoint = 1;
  {
    QPdfWriter writer(&buffer);
    writer.setCreator(kCreator);
    writer.setTitle(SetTitle(set));
    writer.setPageLayout(A4Layout());
    pixelsPerPoint = writer.resolution() / 72.0;
    QPainter painter(&writer);
    SetPainter sets(writer, painter);
    painted = sets.Paint(set);
  }

  PdfFinish finish{SetTitle(set), kCreator, CreationTime(), painted.drawn, {}};
  const double topMargin = A4Layout().margins(QPageLayout::Point).top();
  for (const OutlineEntry& entry : painted.outline) {
    finish.bookmarks.push_back({entry.answers ? QStringLiteral("答案") : QStringLiteral("题目"),
                                QStringLiteral("第 %1 页").arg(entry.sheet), entry.page,
                                topMargin + entry.top / pixelsPerPoint});
  }
  return FinishPdf(buffer.data(), finish);
}

}  // namespace tessorin::paper
