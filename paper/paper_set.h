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

/// Sets built one after another from one seed, as one press per pupil would: the same seed gives
/// the same sets. The generator is the program's one engine, so only one sequence may be in use
/// at a time, on one thread.
class SetSequence {
public:
  /// Seeds the generator with `seed` and passes over the sets before `firstSet`.
  SetSequence(std::uint32_t seed, std::uint64_t firstSet);

  /// The next set, for `pupil`.
  [[nodiscard]] PaperSet Next(const Pupil& pupil);

private:
  std::uint32_t seed_;
  std::uint64_t number_;
};

/// Every pupil's set of one sequence, in order.
[[nodiscard]] std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                                   const std::vector<Pupil>& pupils);

}  // namespace tessorin::paper
