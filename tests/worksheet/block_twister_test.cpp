#include "worksheet/block_twister.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace tessorin {
namespace {

using twister_detail::Refill;

// Seeds at the edges and a spread between them.
std::vector<std::uint32_t> Seeds() {
  std::vector<std::uint32_t> seeds{0, 1, 5489, 2026, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  std::mt19937 spread(12345);
  for (int i = 0; i < 200; ++i) {
    seeds.push_back(static_cast<std::uint32_t>(spread()));
  }
  return seeds;
}

TEST(BlockTwister, GivesStdMt19937WordForWordOverManySeedsAndBlocks) {
  for (const std::uint32_t seed : Seeds()) {
    BlockTwister ours(seed);
    std::mt19937 standard(seed);
    for (std::size_t i = 0; i < 10 * BlockTwister::kWords; ++i) {
      ASSERT_EQ(ours(), standard()) << "seed " << seed << ", word " << i;
    }
  }
}

TEST(BlockTwister, UniformBlocksAreTheWordsTopBitsFromAnyPoint) {
  for (const std::size_t single : {0U, 1U, 5U, 300U, 623U, 624U, 625U}) {
    BlockTwister ours(8);
    std::mt19937 standard(8);
    for (std::size_t i = 0; i < single; ++i) {
      ASSERT_EQ(ours(), standard());
    }
    std::array<float, BlockTwister::kWords> uniforms{};
    for (int block = 0; block < 2; ++block) {
      ours.NextUniforms(uniforms);
      for (const float value : uniforms) {
        ASSERT_EQ(value, static_cast<float>(standard() >> 8) * 0x1p-24F)
            << single << " single words first, block " << block;
      }
    }
    EXPECT_EQ(ours(), standard()) << "single words after blocks, " << single << " first";
  }
}

TEST(BlockTwister, SeedingAgainStartsOver) {
  BlockTwister ours(3);
  const std::uint32_t first = ours();
  static_cast<void>(ours());
  ours.Seed(3);
  EXPECT_EQ(ours(), first);
}

// Every refill this machine can run gives the portable one's words, from states that set
// every bit, no bit, and random ones.
TEST(BlockTwister, EveryRefillMatchesThePortableOne) {
  std::vector<std::array<std::uint32_t, BlockTwister::kWords>> states(4);
  states[0].fill(0xFFFFFFFF);
  states[1].fill(0);
  states[2].fill(0x80000001);
  std::mt19937 random(9);
  for (std::uint32_t& word : states[3]) {
    word = static_cast<std::uint32_t>(random());
  }
  std::vector<Refill> refills{twister_detail::BestRefill()};
  if (twister_detail::kRefillSse2 != nullptr) {
    refills.push_back(twister_detail::kRefillSse2);
  }
#if defined(__x86_64__)
  if (twister_detail::kRefillAvx2 != nullptr && __builtin_cpu_supports("avx2")) {
    refills.push_back(twister_detail::kRefillAvx2);
  }
#endif
  for (const auto& start : states) {
    auto expectedState = start;
    std::array<std::uint32_t, BlockTwister::kWords> expectedWords{};
    for (int round = 0; round < 3; ++round) {
      twister_detail::RefillPortable(expectedState.data(), expectedWords.data(), nullptr);
    }
    std::array<float, BlockTwister::kWords> expectedUniforms{};
    for (std::size_t i = 0; i < expectedWords.size(); ++i) {
      expectedUniforms[i] = static_cast<float>(expectedWords[i] >> 8) * 0x1p-24F;
    }
    for (const Refill refill : refills) {
      auto state = start;
      std::array<std::uint32_t, BlockTwister::kWords> words{};
      std::array<float, BlockTwister::kWords> uniforms{};
      for (int round = 0; round < 3; ++round) {
        refill(state.data(), words.data(), round == 2 ? uniforms.data() : nullptr);
      }
      EXPECT_EQ(state, expectedState);
      EXPECT_EQ(words, expectedWords);
      EXPECT_EQ(uniforms, expectedUniforms);
    }
  }
}

}  // namespace
}  // namespace tessorin
