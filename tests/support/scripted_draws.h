#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "worksheet/random_draws.h"

namespace tessorin::testing {

/// The uniform value that makes RandomBetween(lo, hi) give `value` (lo < hi).
inline float DrawFor(std::int32_t lo, std::int32_t hi, std::int32_t value) {
  if (value == hi) {
    return std::nextafter(1.0F, 0.0F);
  }
  return static_cast<float>(static_cast<double>(value - lo) / (hi - lo));
}

/// For one scope, the generators draw exactly these uniform values, in order.
/// Running past the end fails the test; Taken() tells how many were drawn.
class ScriptedDraws {
public:
  explicit ScriptedDraws(std::vector<float> values) : values_(std::move(values)) {}

  [[nodiscard]] std::size_t Taken() const { return next_; }

private:
  float Next() {
    if (next_ >= values_.size()) {
      ADD_FAILURE() << "drew more than the " << values_.size() << " scripted values";
      return 0.0F;
    }
    return values_[next_++];
  }

  std::vector<float> values_;
  std::size_t next_ = 0;
  ScopedUniformSource guard_{[this] { return Next(); }};
};

}  // namespace tessorin::testing
