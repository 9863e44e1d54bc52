#include "worksheet/factor_passes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace tessorin::factor_passes {
namespace {

// Values at the edges of each decision: the ends of the unit interval, draws within a
// single-precision step of a half for both factors, the window's bounds and their neighbours.
std::vector<float> EdgeValues() {
  std::vector<float> values{0.0F,           1.0F - 0x1p-24F, 0.5F,          0x1.186188p-3F,
                            0x1.618618p-3F, 0x1.8f9cp-7F,    0x1.76a258p-3F};
  for (const double bound : {0.6, 0.675, 25.0 / 84.0, 14.0 / 41.0}) {
    const auto near = static_cast<float>(bound);
    values.push_back(near);
    values.push_back(std::nextafter(near, 0.0F));
    values.push_back(std::nextafter(near, 1.0F));
  }
  return values;
}

TEST(FactorPasses, SideBySideGivesThePlainCodesAnswerForEveryMix) {
  std::mt19937 random(2026);
  const std::vector<float> edges = EdgeValues();
  std::uniform_int_distribution<std::size_t> pick(0, edges.size() - 1);
  for (int round = 0; round < 200000; ++round) {
    std::array<float, 3 * kPasses> values{};
    for (float& value : values) {
      value = round % 2 == 0 ? edges[pick(random)]
                             : static_cast<float>(random() >> 8) * 0x1p-24F;
    }
    ASSERT_EQ(Accepted(values.data()), AcceptedPortable(values.data())) << "round " << round;
  }
}

TEST(FactorPasses, MarksEachAcceptedPassByItsPlace) {
  // Pass 0: 15 x 11 = 165, accepted. Pass 1: 99 x 51, refused. Pass 2: refused but for its
  // window value 0.63, accepted. Pass 3: 40 x 25 = 1000, not below 1000, refused.
  const float top = 1.0F - 0x1p-24F;
  const std::array<float, 12> values{0.0F, 0.0F, 0.9F, top,          top,          0.9F,
                                     top,  top,  0.63F, 25.0F / 84.0F, 14.0F / 41.0F, 0.1F};
  EXPECT_EQ(FactorsOf(values[9], values[10]).a * FactorsOf(values[9], values[10]).b, 1000);
  EXPECT_EQ(AcceptedPortable(values.data()), 0b0101U);
  EXPECT_EQ(Accepted(values.data()), 0b0101U);
}

}  // namespace
}  // namespace tessorin::factor_passes
