#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "paper_parts.h"

namespace tessorin::paper {

/// One set's part of a print job: its problems, its key, or both.
struct JobPiece {
  std::size_t set = 0;  // index into the job's sets
  Parts parts = Parts::Both;
  int firstPage = 0;  // the job page (from 1) it starts on
  int pages = 0;
  int problemPages = 0;  // its first pages; the key's follow
};

/// Where a print job's pages fall, counted before anything is drawn.
struct JobPlan {
  int pages = 0;                 // of the whole job, blank backs included
  std::vector<int> firstPages;   // the job page (from 1) each set's pages start on, per pass
  std::vector<JobPiece> pieces;  // in job order; a page in none is a blank back
};

/// What goes to the printer of a job: its pages `first` to `last`, `copies` times over.
struct SentJob {
  int pupils = 0;  // with a page among them
  int pages = 0;   // of one copy, with the blanks that keep two-sided sets on fronts
  int sheets = 0;  // of paper, for one copy
  int copies = 1;
  bool problems = false;  // whether problem pages are among them
  bool answers = false;   // whether key pages are

  [[nodiscard]] int AllPages() const noexcept { return pages * copies; }
  [[nodiscard]] int AllSheets() const noexcept { return sheets * copies; }
};

/// Counts what a print of `plan`'s pages `first` to `last` sends; nothing when the range is not
/// within the job (1 to plan.pages) or runs backwards: it is refused, never cut short.
[[nodiscard]] std::optional<SentJob> CountSent(const JobPlan& plan, int first, int last,
                                               bool twoSided, int copies);

}  // namespace tessorin::paper
