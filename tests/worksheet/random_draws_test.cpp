/*
 * Pins down the shared random source. The tests cover how RandomBetween turns one uniform into an
 * integer (round half to even, reversed bounds, overflow) and how NextUniform is derived from a
 * seeded std::mt19937. They also cover how ScopedUniformSource guards stack over the engine and
 * hand control back to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scripted_draws.h"
#include "worksheet/random_draws.h"

namespace tessorin {
namespace {

using testing::ScriptedDraws;

// This is 1 - 2^-24, the largest value that 24 bits scaled by 2^-24 can reach, and so the top of
// NextUniform.
constexpr float kLargestBelowOne = 1.0F - 0x1p-24F;

struct BetweenCase {
  const char* name;
  std::int32_t lo;
  std::int32_t hi;
  float r;
  std::int32_t expected;

  friend void PrintTo(const BetweenCase& row, std::ostream* os) { *os << row.name; }
};

class RandomBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

// Each case scripts a single draw and checks that exactly one is consumed.
TEST_P(RandomBetweenTest, RoundsOneDrawToTheNearestWithHalvesToEven) {
  const BetweenCase& c = GetParam();
  ScriptedDraws draws({c.r});
  EXPECT_EQ(RandomBetween(c.lo, c.hi), c.expected);
  EXPECT_EQ(draws.Taken(), 1U);
}

// Worked examples: in 2..10, r=1/16 gives 2+0.5=2.5, which rounds to even 2, and r=3/16 gives 3.5,
// which rounds to 4. In 11..40, r=0.5 gives 25.5, which becomes 26. With reversed bounds 10..2,
// r=0.5 gives 10-4=6.
INSTANTIATE_TEST_SUITE_P(
    Draws, RandomBetweenTest,
    ::testing::Values(BetweenCase{"ZeroGivesLo", 100, 999, 0.0F, 100},
                      BetweenCase{"TopGivesHi_2_10", 2, 10, kLargestBelowOne, 10},
                      BetweenCase{"TopGivesHi_11_99", 11, 99, kLargestBelowOne, 99},
                      BetweenCase{"TopGivesHi_11_40", 11, 40, kLargestBelowOne, 40},
                      BetweenCase{"TopGivesHi_100_999", 100, 999, kLargestBelowOne, 999},
                      BetweenCase{"TopGivesHi_15_99", 15, 99, kLargestBelowOne, 99},
                      BetweenCase{"TopGivesHi_11_52", 11, 52, kLargestBelowOne, 52},
                      BetweenCase{"TopGivesHi_1_98", 1, 98, kLargestBelowOne, 98},
                      BetweenCase{"HalfwayDown_2_10", 2, 10, 1.0F / 16, 2},
                      BetweenCase{"HalfwayUp_2_10", 2, 10, 3.0F / 16, 4},
                      BetweenCase{"HalfwayUpToHi_2_10", 2, 10, 15.0F / 16, 10},
                      BetweenCase{"Halfway_11_99", 11, 99, 1.0F / 16, 16},
                      BetweenCase{"Halfway_11_40", 11, 40, 0.5F, 26},
                      BetweenCase{"Halfway_100_999", 100, 999, 0.5F, 550},
                      BetweenCase{"Halfway_15_99", 15, 99, 3.0F / 8, 46},
                      BetweenCase{"Halfway_11_52", 11, 52, 0.5F, 32},
                      // In single precision 2.5 + 2^-24 would collapse to 2.5 and give 2.
                      BetweenCase{"JustAboveHalfway", 2, 10, 1.0F / 16 + 0x1p-27F, 3},
                      BetweenCase{"JustBelowHalfway", 2, 10, 1.0F / 16 - 0x1p-28F, 2},
                      // r * (hi - lo) + lo lies within one single-precision step of a halfway
                      // point: a product in single precision lands on the half and rounds
                      // to the even neighbour, the wrong side.
                      BetweenCase{"NearHalfAbove_2_10", 2, 10, 0x1.a00002p-1F, 9},
                      BetweenCase{"NearHalfBelow_2_10", 2, 10, 0x1.dffffep-1F, 9},
                      BetweenCase{"NearHalfBelow_11_99", 11, 99, 0x1.2e8bap-4F, 17},
                      BetweenCase{"NearHalfBelow_11_40", 11, 40, 0x1.3dcb08p-3F, 15},
                      BetweenCase{"NearHalfAbove_11_40", 11, 40, 0x1.8469fp-3F, 17},
                      BetweenCase{"NearHalfAbove_100_999", 100, 999, 0x1.9a0e4p-6F, 123},
                      BetweenCase{"NearHalfBelow_100_999", 100, 999, 0x1.ac47cp-6F, 123},
                      BetweenCase{"NearHalfAbove_15_99", 15, 99, 0x1.186188p-3F, 27},
                      BetweenCase{"NearHalfBelow_15_99", 15, 99, 0x1.618618p-3F, 29},
                      BetweenCase{"NearHalfBelow_11_52", 11, 52, 0x1.8f9cp-7F, 11},
                      BetweenCase{"NearHalfAbove_11_52", 11, 52, 0x1.76a258p-3F, 19},
                      BetweenCase{"NearHalfBelow_1_98", 1, 98, 0x1.5717cp-2F, 33},
                      BetweenCase{"WholeX", 11, 99, 0.5F, 55},
                      BetweenCase{"EqualBounds", 7, 7, 0.75F, 7},
                      BetweenCase{"ReversedBoundsZero", 10, 2, 0.0F, 10},
                      BetweenCase{"ReversedBoundsTop", 10, 2, kLargestBelowOne, 2},
                      BetweenCase{"ReversedBoundsMiddle", 10, 2, 0.5F, 6}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RandomBetween, SpanBeyond32BitsIsAnOverflowError) {
  ScriptedDraws draws({0.5F});
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The span from the minimum to the maximum int32 is 2^32-1, which does not fit in 32 bits.
  EXPECT_THROW(static_cast<void>(RandomBetween(kMin, kMax)), std::overflow_error);
}

TEST(NextUniform, IsMersenneTwisterTopBitsSoASeedMeansTheSameSheetsEverywhere) {
  // The first and the 10000th output of std::mt19937 with its default seed 5489 are fixed by
  // the C++ standard: 3499211612 and 4123659995.
  SeedRandom(5489);
  // The top 24 bits of one engine output, scaled by 2^-24, give a float in [0, 1) with no
  // rounding.
  EXPECT_EQ(NextUniform(), static_cast<float>(3499211612U >> 8) * 0x1p-24F);
  // Starting at 2 means the call after the loop is the 10000th output.
  for (int i = 2; i < 10000; ++i) {
    static_cast<void>(NextUniform());
  }
  EXPECT_EQ(NextUniform(), static_cast<float>(4123659995U >> 8) * 0x1p-24F);
}

// Applies the same top-24-bit mapping to a local engine, so the expected values can be computed
// next to the shared one.
float Uniform(std::mt19937& engine) { return static_cast<float>(engine() >> 8) * 0x1p-24F; }

TEST(ScopedUniformSource, SetsTheSequenceAsideAndTakesItUpAgain) {
  SeedRandom(5);
  std::mt19937 reference(5);
  // SeedRandom(5) and a std::mt19937 seeded with 5 give the same first value.
  EXPECT_EQ(NextUniform(), Uniform(reference));
  {
    const ScopedUniformSource outer([] { return 0.25F; });
    EXPECT_EQ(NextUniform(), 0.25F);
    {
      const ScopedUniformSource inner([] { return 0.5F; });
      EXPECT_EQ(RandomBetween(0, 10), 5);
    }
    EXPECT_EQ(NextUniform(), 0.25F);
  }
  // The guarded calls did not advance the engine, so its second value comes next.
  EXPECT_EQ(NextUniform(), Uniform(reference)) << "the sequence goes on where it stopped";
  {
    const ScopedUniformSource scripted([] { return 0.75F; });
    SeedRandom(9);  // a new seed while scripted: the old block's values are gone
  }
  std::mt19937 reseeded(9);
  // After reseeding inside the guard, the engine starts fresh from seed 9 once the guard ends.
  EXPECT_EQ(NextUniform(), Uniform(reseeded));
}

TEST(NextUniform, StaysBelowOneAndCoversTheUnitInterval) {
  SeedRandom(1);
  float lowest = 1.0F;
  float highest = 0.0F;
  for (int i = 0; i < 200000; ++i) {
    const float r = NextUniform();
    ASSERT_GE(r, 0.0F);
    ASSERT_LT(r, 1.0F);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  // Over 200000 draws both ends of [0, 1) should be reached within 0.0001.
  EXPECT_LT(lowest, 0.0001F);
  EXPECT_GT(highest, 0.9999F);
}

TEST(SeedRandom, SameSeedRepeatsOtherSeedsDiffer) {
  const auto firstDraws = [](std::uint32_t seed) {
    SeedRandom(seed);
    std::vector<float> values(8);
    for (float& v : values) {
      v = NextUniform();
    }
    return values;
  };
  EXPECT_EQ(firstDraws(42), firstDraws(42));
  EXPECT_NE(firstDraws(42), firstDraws(43));
}

TEST(SeedRandom, ClockSeedsDifferOverTime) {
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 5; ++i) {
    seeds.insert(ClockSeed());
    // A 50 microsecond busy wait lets the clock advance between calls, so all five seeds are
    // expected to differ.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  EXPECT_EQ(seeds.size(), 5U);
}

TEST(ScopedUniformSource, InnermostGuardWinsAndTheEngineReturnsAfterIt) {
  SeedRandom(7);
  const float fromEngine = NextUniform();
  SeedRandom(7);
  {
    ScriptedDraws outer({0.25F, 0.75F});
    EXPECT_EQ(NextUniform(), 0.25F);
    {
      ScriptedDraws inner({0.5F});
      EXPECT_EQ(NextUniform(), 0.5F);
    }
    EXPECT_EQ(NextUniform(), 0.75F);
  }
  // Scripted draws never touched the engine, so after both guards the first value of seed 7
  // appears again.
  EXPECT_EQ(NextUniform(), fromEngine);
}

}  // namespace
}  // namespace tessorin
