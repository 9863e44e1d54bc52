#include "paper_set.h"

#include "qt_text/qt_text.h"
#include "worksheet/random_draws.h"

namespace tessorin::paper {

std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                     const std::vector<Pupil>& pupils) {
  SeedRandom(seed);
  for (std::uint64_t skipped = 1; skipped < firstSet; ++skipped) {
    static_cast<void>(BuildWorksheets(u"", u""));  // only the draws matter
  }
  std::vector<PaperSet> sets;
  sets.reserve(pupils.size());
  std::uint64_t number = firstSet;
  for (const Pupil& pupil : pupils) {
    sets.push_back({pupil.classText, pupil.nameText, seed, number++,
                    BuildWorksheets(View(pupil.classText), View(pupil.nameText))});
  }
  return sets;
}

}  // namespace tessorin::paper
