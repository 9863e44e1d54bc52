#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "problem_kind.h"
#include "worksheet_layout.h"

namespace tessorin {

/// How much of a set each kind takes: the chance, in thousandths, that a group of five holds it,
/// in kAllKinds' order. Whole numbers, so every edition draws the same groups from them.
using KindWeights = std::array<int, kKindCount>;

/// Every kind keeps at least this share of the groups, however few it got wrong.
inline constexpr int kWeightFloor = 60;

/// The normal page's mix: one group in six for each kind, two in six for long products.
inline constexpr KindWeights kNormalWeights = {167, 333, 167, 167, 166};

/// Whether `weights` are a set's weights: each at least the floor and all of them 1000.
[[nodiscard]] bool AreKindWeights(const KindWeights& weights) noexcept;

/// What aims a set at a pupil's errors: the weights, and the day of the marks they came from.
struct SetAim {
  KindWeights weights{};
  std::string from;  // YYYY-MM-DD, the day the latest of those marks was made
  bool operator==(const SetAim&) const = default;
};

/// The groups of every page of the aimed set `set` of `seed`, each drawn by `weights` (which
/// AreKindWeights), then put in the kinds' order so the page reads as a normal one. A function of
/// its arguments alone: the marks name each problem's kind without building the set.
[[nodiscard]] SetGroups DrawSetGroups(std::uint32_t seed, std::uint64_t set,
                                      const KindWeights& weights);

}  // namespace tessorin
