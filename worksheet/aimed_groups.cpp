#include "aimed_groups.h"

#include <algorithm>
#include <numeric>

namespace tessorin {
namespace {

// SplitMix64. The groups come from a small generator of their own, started from the seed and
// the set, rather than from the program's one sequence: so they are known at once, for any set,
// without the thousands of draws of the sets before it.
class GroupDraws {
public:
  GroupDraws(std::uint32_t seed, std::uint64_t set)
      : state_((std::uint64_t{seed} << 32 | 0x5E7u) ^ (set * 0xD1B54A32D192ED03ull)) {}

  // A whole number from 0 to 999, each equally likely (to within 2^-32).
  int Thousandth() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(((z >> 32) * 1000) >> 32);
  }

private:
  std::uint64_t state_;
};

ProblemKind KindOf(int thousandth, const KindWeights& weights) {
  int below = 0;
  for (std::size_t k = 0; k < weights.size(); ++k) {
    below += weights[k];
    if (thousandth < below) {
      return kAllKinds[k];
    }
  }
  return kAllKinds.back();
}

}  // namespace

bool AreKindWeights(const KindWeights& weights) noexcept {
  return std::all_of(weights.begin(), weights.end(),
                     [](int weight) { return weight >= kWeightFloor && weight <= 1000; }) &&
         std::accumulate(weights.begin(), weights.end(), 0) == 1000;
}

SetGroups DrawSetGroups(std::uint32_t seed, std::uint64_t set, const KindWeights& weights) {
  GroupDraws draws(seed, set);
  SetGroups groups{};
  for (PageGroups& page : groups) {
    for (ProblemKind& kind : page) {
      kind = KindOf(draws.Thousandth(), weights);
    }
    std::sort(page.begin(), page.end());
  }
  return groups;
}

}  // namespace tessorin
