#include "job_plan.h"

#include <algorithm>
#include <set>

namespace tessorin::paper {

std::optional<SentJob> CountSent(const JobPlan& plan, int first, int last, bool twoSided,
                                 int copies) {
  if (first < 1 || last > plan.pages || first > last) {
    return std::nullopt;
  }
  SentJob sent;
  sent.copies = std::max(copies, 1);
  // A two-sided range from an even page gets a blank first, so each set still starts on a front.
  sent.pages = last - first + 1 + (twoSided && first % 2 == 0 ? 1 : 0);
  if (twoSided && sent.pages % 2 == 1) {
    ++sent.pages;  // and a blank last, so each copy starts on a sheet of its own
  }
  sent.sheets = twoSided ? sent.pages / 2 : sent.pages;
  std::set<std::size_t> pupils;
  for (const JobPiece& piece : plan.pieces) {
    const int keyFirst = piece.firstPage + piece.problemPages;
    const int end = piece.firstPage + piece.pages;  // past its last page
    if (piece.firstPage <= last && end > first) {
      pupils.insert(piece.set);
      sent.problems = sent.problems ||
                      (piece.firstPage < keyFirst && piece.firstPage <= last && keyFirst > first);
      sent.answers = sent.answers || (keyFirst < end && keyFirst <= last);
    }
  }
  sent.pupils = static_cast<int>(pupils.size());
  return sent;
}

}  // namespace tessorin::paper
