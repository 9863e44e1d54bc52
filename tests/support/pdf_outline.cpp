// Built as C++17: qpdf 11's headers do not compile as C++20 with clang 14.
#include "pdf_outline.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>

namespace tessorin::testing {
namespace {

Bookmark Read(QPDFOutlineObjectHelper& item, const std::vector<QPDFPageObjectHelper>& pages) {
  Bookmark mark{QString::fromStdString(item.getTitle()), -1, {}};
  QPDFObjectHandle target = item.getDestPage();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].getObjectHandle().getObjGen() == target.getObjGen()) {
      mark.page = static_cast<int>(i);
    }
  }
  for (QPDFOutlineObjectHelper& kid : item.getKids()) {
    mark.children.push_back(Read(kid, pages));
  }
  return mark;
}

}  // namespace

std::vector<Bookmark> PdfBookmarks(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  QPDFOutlineDocumentHelper outlines(pdf);
  std::vector<Bookmark> marks;
  for (QPDFOutlineObjectHelper& item : outlines.getTopLevelOutlines()) {
    marks.push_back(Read(item, pages));
  }
  return marks;
}

}  // namespace tessorin::testing
