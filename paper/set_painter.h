#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

#include "paper/plan/paper_parts.h"
#include "paper/plan/running_header.h"
#include "paper_set.h"
#include "pdf_finish.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace tessorin::paper {

/// A bookmark to a worksheet page: its title and where its first line was drawn.
struct OutlineEntry {
  bool answers = false;  // in the key rather than the problems
  int sheet = 0;         // the worksheet page, from 1
  int page = 0;          // the page the device printed it on, from 0
  double top = 0;        // device pixels below the top of the printable area
};

/// What painting one set did.
struct PaintedSet {
  int firstPage = 0;  // of the job, from 0
  int pages = 0;
  int problemPages = 0;   // its first pages; the key's follow
  double fontPoints = 0;  // the sheet lines' size
  std::vector<OutlineEntry> outline;
  DrawnCharacters drawn;  // every character put on paper
};

/// What every printed page of `set` says of it; valid while `set` lives unchanged.
[[nodiscard]] SetFacts FactsOf(const PaperSet& set) noexcept;

/// The running header of one of `set`'s printed pages.
[[nodiscard]] QString RunningHeader(const PaperSet& set, bool answers, SheetRange onPage, int page,
                                    int pages);

/// Puts sets on a paged device, a PDF writer or a printer alike. Each set starts on a new page
/// and its sheet lines are printed as built, in the sheet font, the widest filling the width.
class SetPainter {
public:
  SetPainter(QPagedPaintDevice& device, QPainter& painter);

  /// Lays the pages out by `measure`'s metrics, so that they break exactly as on that device,
  /// and paints them with `painter`, wherever it paints (a page of a preview, scaled): the
  /// painter's viewport is the printable area in `measure`'s pixels. `newPage` turns a page.
  SetPainter(const QPaintDevice& measure, QPainter& painter, std::function<void()> newPage);

  /// Paints one set's `parts` (the problems, the key, or both, the key from a new page) for the
  /// worksheet pages and in the layout `layout` gives; every page under its header, numbered
  /// among the pages painted.
  PaintedSet Paint(const PaperSet& set, Parts parts = Parts::Both, const PaperLayout& layout = {});

  /// An empty page, so that the next set starts on a new sheet of paper in two-sided printing.
  void BlankPage();

  /// Puts only the job's pages `first` to `last` (from 1) on the device; the others are laid
  /// out and counted, but not printed, so every page keeps its number and its place. With
  /// `twoSided`, an even `first` is preceded by an empty page, so the job's odd pages (where
  /// each set starts) stay on the fronts of the sheets.
  void KeepOnly(int first, int last, bool twoSided = false) noexcept;

  /// Ends what the device got on an even page, with an empty one when needed, so that every
  /// copy of a two-sided job starts on a sheet of its own, as the job was counted.
  void EndOnEvenPage();

  /// Pages of the job so far, printed or not.
  [[nodiscard]] int Pages() const noexcept { return pages_; }

private:
  // Starts the job's next page; true when it is printed.
  bool NewPage();

  const QPaintDevice& device_;
  QPainter& painter_;
  std::function<void()> newPage_;
  int pages_ = 0;    // of the job
  int printed_ = 0;  // put on the device
  int first_ = 1;
  int last_ = std::numeric_limits<int>::max();
  bool padFront_ = false;  // an empty page goes before the first one kept
};

}  // namespace tessorin::paper
