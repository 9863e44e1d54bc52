#include "print_sets.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <exception>
#include <limits>

#include "a4_page.h"
#include "pdf_finish.h"
#include "pdf_target.h"
#include "set_painter.h"
#include "set_pdf.h"
#include "sheet_font.h"

namespace tessorin::paper {
namespace {

// "Print to file" gives a PDF: finished like the others, so that its text copies exactly too.
bool FinishPrintedPdf(const QPrinter& printer, const PdfFinish& finish) {
  QFile file(printer.outputFileName());
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray drawnPdf = file.readAll();
  file.close();
  QString error;
  try {
    return WriteToTarget(file.fileName(), FinishPdf(drawnPdf, finish), error);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool PrintsTwoSided(const QPrinter& printer) { return printer.duplex() != QPrinter::DuplexNone; }

int PassesOf(const PaperChoice& choice) noexcept {
  return choice.keysAtEnd && choice.parts == Parts::Both ? 2 : 1;
}

bool PrintSets(QPrinter& printer, const std::vector<PaperSet>& sets, bool twoSided,
               const PaperChoice& choice, const std::atomic<bool>* cancel,
               const std::function<void(std::size_t)>& printed) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return false;
  }
  SetPainter setPainter(printer, painter);
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    setPainter.KeepOnly(printer.fromPage(),
                        printer.toPage() > 0 ? printer.toPage() : std::numeric_limits<int>::max());
  }
  PdfFinish finish{sets.size() == 1 ? SetTitle(sets.front()) : QStringLiteral("Tessorin"),
                   kCreator,
                   CreationTime(),
                   SheetFont(12),
                   {},
                   {}};
  const std::vector<Parts> passes = PassesOf(choice) == 2
                                        ? std::vector<Parts>{Parts::Problems, Parts::Answers}
                                        : std::vector<Parts>{choice.parts};
  std::size_t done = 0;
  for (const Parts parts : passes) {
    for (const PaperSet& set : sets) {
      if (cancel != nullptr && cancel->load()) {
        printer.abort();
        return false;
      }
      if (twoSided && setPainter.Pages() % 2 == 1) {
        setPainter.BlankPage();  // the back of the last set's final sheet stays empty
      }
      const PaintedSet painted = setPainter.Paint(set, parts, choice.layout);
      finish.drawn.Add(painted.drawn);
      const std::vector<PdfBookmark> marks = BookmarksOf(painted, printer, SetTitle(set));
      finish.bookmarks.insert(finish.bookmarks.end(), marks.begin(), marks.end());
      if (printed) {
        printed(++done);
      }
    }
  }
  if (!painter.end()) {
    return false;
  }
  return printer.outputFormat() != QPrinter::PdfFormat || FinishPrintedPdf(printer, finish);
}

}  // namespace tessorin::paper
