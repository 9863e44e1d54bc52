/*
 * Turns marks into per-kind weights in thousandths for aiming a next set. Recent picks a pupil's
 * latest pages handed in. AimOf adds up their per-kind counts and keeps the latest marked stamp.
 * WeightsOfShares turns those counts into weights. PupilAim feeds one pupil's marks through this
 * path, while ClassAim groups the marks by name, takes each pupil's recent pages and pools them.
 */
#include "aim.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace tessorin::marks {
namespace {

// The kRecentPages latest of one pupil's pages handed in.
std::vector<const PageMark*> Recent(const std::vector<const PageMark*>& marks) {
  std::vector<const PageMark*> handedIn;
  for (const PageMark* mark : marks) {
    // Absent pages are dropped before the cap, so every page kept was handed in.
    if (!mark->absent) {
      handedIn.push_back(mark);
    }
  }
  // Latest first; the place breaks a tie, so the choice never depends on the order given.
  std::sort(handedIn.begin(), handedIn.end(), [](const PageMark* a, const PageMark* b) {
    // Stamps sort as strings, greatest first; pages with equal stamps fall back to PlaceOf in
    // ascending order.
    return a->marked != b->marked ? a->marked > b->marked : PlaceOf(*a) < PlaceOf(*b);
  });
  if (handedIn.size() > kRecentPages) {
    handedIn.resize(kRecentPages);
  }
  return handedIn;
}

std::optional<MarksAim> AimOf(const std::vector<const PageMark*>& pages) {
  // Raw counts are summed rather than fractions averaged, so a page with more problems of a kind
  // weighs more.
  KindShares shares{};
  std::string last;
  for (const PageMark* mark : pages) {
    const KindShares page = KindsOnPage(*mark);
    for (std::size_t k = 0; k < shares.size(); ++k) {
      shares[k].wrong += page[k].wrong;
      shares[k].answered += page[k].answered;
    }
    // `last` keeps the greatest stamp seen. With no pages, every count stays zero, so
    // WeightsOfShares returns nothing and `last` is never used.
    last = std::max(last, mark->marked);
  }
  const std::optional<KindWeights> weights = WeightsOfShares(shares);
  if (!weights) {
    return std::nullopt;
  }
  return MarksAim{*weights, last};
}

}  // namespace

std::optional<KindWeights> WeightsOfShares(const KindShares& shares) {
  double errors = 0;  // the shares wrong of the kinds answered, added up
  // `rest` loses the normal weight of each kind never answered, since that kind keeps its normal
  // weight unchanged.
  int rest = 1000;    // what the kinds answered share
  int answered = 0;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    if (shares[k].answered > 0) {
      errors += shares[k].Fraction();
      ++answered;
    } else {
      rest -= kNormalWeights[k];
    }
  }
  // No wrong answer, or no kind answered at all, gives nothing.
  if (errors <= 0) {
    return std::nullopt;
  }
  // Exact shares first, then whole thousandths by the largest remainders, so they add up to
  // 1000 and none falls below the floor.
  std::array<double, kKindCount> exact{};
  // For example, if `free` is 900 and two kinds have shares 0.2 and 0.1, they get floor+600 and
  // floor+300, and the others just the floor.
  const double free = rest - answered * kWeightFloor;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    exact[k] = shares[k].answered > 0 ? kWeightFloor + free * shares[k].Fraction() / errors
                                      : kNormalWeights[k];
  }
  KindWeights weights{};
  for (std::size_t k = 0; k < exact.size(); ++k) {
    weights[k] = static_cast<int>(std::floor(exact[k]));
  }
  std::array<std::size_t, kKindCount> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  // stable_sort keeps the kind order among equal remainders.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return exact[a] - weights[a] > exact[b] - weights[b];
  });
  // With exact values 333.4, 333.3 and 333.3, the floors add to 999, so the single thousandth left
  // goes to the first.
  for (std::size_t i = 0, left = static_cast<std::size_t>(
                              1000 - std::accumulate(weights.begin(), weights.end(), 0));
       i < left; ++i) {
    ++weights[order[i % order.size()]];
  }
  return weights;
}

std::optional<MarksAim> PupilAim(const std::vector<PageMark>& marks) {
  std::vector<const PageMark*> all;
  for (const PageMark& mark : marks) {
    // These pointers point into `marks` and are used only within this call.
    all.push_back(&mark);
  }
  return AimOf(Recent(all));
}

std::optional<MarksAim> ClassAim(const std::vector<PageMark>& marks) {
  // Pupils are grouped by name alone, so marks with the same name under different numbers pool
  // together.
  std::map<std::string, std::vector<const PageMark*>> byPupil;
  for (const PageMark& mark : marks) {
    byPupil[mark.name].push_back(&mark);
  }
  std::vector<const PageMark*> pages;
  for (const auto& [name, own] : byPupil) {
    const std::vector<const PageMark*> recent = Recent(own);
    pages.insert(pages.end(), recent.begin(), recent.end());
  }
  return AimOf(pages);
}

std::vector<PageMark> MarksOf(const std::vector<PageMark>& marks, const std::string& name) {
  std::vector<PageMark> own;
  std::copy_if(marks.begin(), marks.end(), std::back_inserter(own),
               [&](const PageMark& mark) { return mark.name == name; });
  return own;
}

}  // namespace tessorin::marks
