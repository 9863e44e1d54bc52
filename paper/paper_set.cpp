#include "paper_set.h"

#include "paper/plan/marking_key_plan.h"
#include "paper/plan/same_set.h"
#include "qt_text/qt_text.h"
#include "worksheet/random_draws.h"

namespace tessorin::paper {

SetSequence::SetSequence(std::uint32_t seed, std::uint64_t firstSet, bool sameSet)
    : seed_(seed), number_(firstSet), sameSet_(sameSet) {
  SeedRandom(seed);
  SkipWorksheets(firstSet - 1);
}

PaperSet SetSequence::Next(const Pupil& pupil) {
  if (!sameSet_ && pupil.set != 0 && pupil.set != number_) {
    if (pupil.set < number_) {
      SeedRandom(seed_);
      number_ = 1;
    }
    SkipWorksheets(pupil.set - number_);
    number_ = pupil.set;
  }
  if (pupil.aim) {
    return Aimed(pupil);
  }
  Worksheets built = BuildWorksheets(View(pupil.classText), View(pupil.nameText));
  if (!sameSet_) {
    return {pupil.classText, pupil.nameText, seed_, number_++, std::move(built)};
  }
  // Each later pupil's build, of the sets after, gives only their header lines: seeding again
  // and passing over the sets before for every pupil would cost a build per set passed.
  if (!started_) {
    first_ = built;
    started_ = true;
  } else {
    built = {SameProblemsFor(first_.problemsText, built.problemsText), first_.answersText};
  }
  return {pupil.classText, pupil.nameText, seed_, number_, std::move(built), true};
}

PaperSet SetSequence::Aimed(const Pupil& pupil) {
  const SetGroups groups = DrawSetGroups(seed_, number_, pupil.aim->weights);
  Worksheets built;
  DrawAside([&] {
    built = BuildPlannedWorksheets(View(pupil.classText), View(pupil.nameText), groups);
  });
  PaperSet set{pupil.classText, pupil.nameText, seed_, number_, std::move(built), sameSet_,
               pupil.aim};
  // With one set for the class, every pupil's is drawn from the same place.
  if (!sameSet_) {
    SkipWorksheets(1);
    ++number_;
  }
  return set;
}

PaperSet ClassKeySet(const PaperSet& set, const std::vector<Pupil>& pupils) {
  std::vector<std::u16string_view> classes;
  classes.reserve(pupils.size());
  for (const Pupil& pupil : pupils) {
    classes.push_back(View(pupil.classText));
  }
  return {ToQString(ClassesOf(classes)), QString(), set.seed, set.setNumber, set.sheets, true,
          set.aim};
}

std::vector<PaperSet> BuildPaperSets(std::uint32_t seed, std::uint64_t firstSet,
                                     const std::vector<Pupil>& pupils, bool sameSet) {
  SetSequence sequence(seed, firstSet, sameSet);
  std::vector<PaperSet> sets;
  sets.reserve(pupils.size());
  for (const Pupil& pupil : pupils) {
    sets.push_back(sequence.Next(pupil));
  }
  return sets;
}

QString CleanedEntry(const QString& text) { return ToQString(CleanEntry(View(text))); }

}  // namespace tessorin::paper
