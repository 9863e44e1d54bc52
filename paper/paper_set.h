#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "worksheet/worksheet_layout.h"

namespace tessorin::paper {

/// One pupil's set as it goes on paper: the sheets, and what every printed page says of them.
struct PaperSet {
  QString classText;  // as typed; printed cleaned of controls and trimmed, never cut
  QString nameText;
  std::uint32_t seed = 0;
  std::uint64_t setNumber = 1;  // the set's place in its seed's sequence, from 1
  Worksheets sheets;
};

/// A class and a name to build a set for.
struct Pupil {
  QString classText;
  QString nameText;
};

/// A class or name as every page prints it in full: controls made spaces, blanks trimmed.
[[nodiscard]] QString CleanedEntry(const QString& text);

/// Seeds the generator with `seed`, passes over the sets before `firstSet`, then builds one
/// set per pupil in order, as one press per pupil would: the same seed gives the same sets.
[[nodiscard]] std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                                   const std::vector<Pupil>& pupils);

}  // namespace tessorin::paper
