#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "paper_set.h"
#include "pdf_finish.h"
#include "set_painter.h"

class QIODevice;
class QPagedPaintDevice;

namespace tessorin::paper {

/// The title of a set's PDF: the full class and name.
[[nodiscard]] QString SetTitle(const PaperSet& set);

/// Bookmarks to each worksheet page the painter drew on `device`, under "题目" and "答案",
/// each group's name after `prefix` when one is given.
[[nodiscard]] std::vector<PdfBookmark> BookmarksOf(const PaintedSet& painted,
                                                   const QPagedPaintDevice& device,
                                                   const QString& prefix = {});

/// One set as a finished A4 PDF: its `parts` (the problems, then the key from a new page, by
/// default) of the worksheet pages and in the layout `layout` gives, every page under its running
/// header; the text copies exactly; bookmarks to every worksheet page. The same set gives the
/// same bytes while SOURCE_DATE_EPOCH is set. Safe to call on several threads at once.
[[nodiscard]] QByteArray RenderSetPdf(const PaperSet& set, Parts parts = Parts::Both,
                                      const PaperLayout& layout = {});

/// A class's PDF drawn set by set onto a device (a file, so that memory does not grow with the
/// class), each set starting on an odd page; Finish() then says what FinishPdf must add.
class ClassPdf {
public:
  ClassPdf(QIODevice& drawnTo, Parts parts, const QString& title, const PaperLayout& layout);
  ~ClassPdf();
  ClassPdf(const ClassPdf&) = delete;
  ClassPdf& operator=(const ClassPdf&) = delete;

  void Add(const PaperSet& set);
  /// Ends the drawing: the title, the characters drawn and the bookmarks under each pupil.
  [[nodiscard]] PdfFinish Finish();

private:
  struct Drawing;
  std::unique_ptr<Drawing> drawing_;
  Parts parts_;
  PaperLayout layout_;
  PdfFinish finish_;
};

/// A whole class in one PDF, for the print room: every set's `parts` in order, each set starting
/// on an odd page (a blank page where needed), so two-sided copies never put two pupils on one
/// sheet of paper. Bookmarks under each pupil's class and name.
[[nodiscard]] QByteArray RenderClassPdf(const std::vector<PaperSet>& sets, Parts parts,
                                        const QString& title, const PaperLayout& layout = {});

}  // namespace tessorin::paper
