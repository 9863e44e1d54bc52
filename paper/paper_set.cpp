#include "paper_set.h"

#include "qt_text/qt_text.h"
#include "worksheet/random_draws.h"

namespace tessorin::paper {

SetSequence::SetSequence(std::uint32_t seed, std::uint64_t firstSet)
    : seed_(seed), number_(firstSet) {
  SeedRandom(seed);
  SkipWorksheets(firstSet - 1);
}

PaperSet SetSequence::Next(const Pupil& pupil) {
  return {pupil.classText, pupil.nameText, seed_, number_++,
          BuildWorksheets(View(pupil.classText), View(pupil.nameText))};
}

std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                     const std::vector<Pupil>& pupils) {
  SetSequence sequence(seed, firstSet);
  std::vector<PaperSet> sets;
  sets.reserve(pupils.size());
  for (const Pupil& pupil : pupils) {
    sets.push_back(sequence.Next(pupil));
  }
  return sets;
}

QString CleanedEntry(const QString& text) { return ToQString(CleanEntry(View(text))); }

}  // namespace tessorin::paper
