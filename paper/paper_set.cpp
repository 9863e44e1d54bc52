#include "paper_set.h"

#include "qt_text/qt_text.h"
#include "worksheet/random_draws.h"

namespace tessorin::paper {

std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                     const std::vector<Pupil>& pupils) {
  SeedRandom(seed);
  SkipWorksheets(firstSet - 1);
  std::vector<PaperSet> sets;
  sets.reserve(pupils.size());
  std::uint64_t number = firstSet;
  for (const Pupil& pupil : pupils) {
    sets.push_back({pupil.classText, pupil.nameText, seed, number++,
                    BuildWorksheets(View(pupil.classText), View(pupil.nameText))});
  }
  return sets;
}

QString CleanedEntry(const QString& text) { return ToQString(CleanEntry(View(text))); }

}  // namespace tessorin::paper
