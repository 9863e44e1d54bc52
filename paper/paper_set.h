#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "worksheet/aimed_groups.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::paper {

/// One pupil's set as it goes on paper: the sheets, and what every printed page says of them.
struct PaperSet {
  QString classText;  // as typed; printed cleaned of controls and trimmed, never cut
  QString nameText;
  std::uint32_t seed = 0;
  std::uint64_t setNumber = 1;  // the set's place in its seed's sequence, from 1
  Worksheets sheets;
  bool sameSet = false;  // every pupil of the class has this set
  std::optional<SetAim> aim{};  // what the set was aimed at, for practice aimed at errors
};

/// A class and a name to build a set for.
struct Pupil {
  QString classText;
  QString nameText;
  /// The set's place in the seed's sequence, when a run gives it (a class written apart from
  /// the rest of its list keeps the sets of its places in the list); 0: the next set.
  std::uint64_t set = 0;
  /// Practice aimed at the pupil's errors: the set's groups drawn by these weights.
  std::optional<SetAim> aim{};
};

/// A class or name as every page prints it in full: controls made spaces, blanks trimmed.
[[nodiscard]] QString CleanedEntry(const QString& text);

/// Sets built one after another from one seed, as one press per pupil would: the same seed gives
/// the same sets. The generator is the program's one engine, so only one sequence may be in use
/// at a time, on one thread.
class SetSequence {
public:
  /// Seeds the generator with `seed` and passes over the sets before `firstSet`. With
  /// `sameSet`, every pupil gets set `firstSet`, under their own class and name.
  SetSequence(std::uint32_t seed, std::uint64_t firstSet, bool sameSet = false);

  /// The next set, for `pupil`: the set the pupil names, when they name one. An aimed set is
  /// drawn from its place in the sequence and leaves the sets after it as they would be.
  [[nodiscard]] PaperSet Next(const Pupil& pupil);

private:
  [[nodiscard]] PaperSet Aimed(const Pupil& pupil);

  std::uint32_t seed_;
  std::uint64_t number_;
  bool sameSet_;
  Worksheets first_;  // with sameSet_, the class's set as built for its first pupil
  bool started_ = false;
};

/// Every pupil's set of one sequence, in order; with `sameSet`, each pupil's set is `firstSet`.
[[nodiscard]] std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                                   const std::vector<Pupil>& pupils,
                                                   bool sameSet = false);

/// The class's one key when every pupil has `set`: no pupil's name, the classes of `pupils`
/// instead, and 全班同一套 in its header.
[[nodiscard]] PaperSet ClassKeySet(const PaperSet& set, const std::vector<Pupil>& pupils);

}  // namespace tessorin::paper
