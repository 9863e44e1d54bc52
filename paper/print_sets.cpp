#include "print_sets.h"

#include <QPainter>
#include <QPrinter>

#include "set_painter.h"

namespace tessorin::paper {

bool PrintSets(QPrinter& printer, const std::vector<PaperSet>& sets,
               const std::atomic<bool>* cancel) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return false;
  }
  const bool twoSided = printer.duplex() != QPrinter::DuplexNone;
  SetPainter setPainter(printer, painter);
  for (const PaperSet& set : sets) {
    if (cancel != nullptr && cancel->load()) {
      printer.abort();
      return false;
    }
    if (twoSided && setPainter.Pages() % 2 == 1) {
      setPainter.BlankPage();  // the back of the last set's final sheet stays empty
    }
    static_cast<void>(setPainter.Paint(set));
  }
  return painter.end();
}

}  // namespace tessorin::paper
