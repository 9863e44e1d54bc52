#include "worksheet/block_twister.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tessorin {
namespace {

using twister_detail::Refill;
using twister_detail::RefillPath;
using twister_detail::VectorFeatures;

// Every path this machine runs, each pinned while it lives; the processor's own choice after.
class PinnedPath {
public:
  explicit PinnedPath(RefillPath path) : pinned_(twister_detail::PinRefill(path)) {}
  ~PinnedPath() {
    twister_detail::PinRefill(twister_detail::ChooseRefill(twister_detail::ThisProcessor(),
                                                           twister_detail::BuiltRefills()));
  }
  PinnedPath(const PinnedPath&) = delete;
  PinnedPath& operator=(const PinnedPath&) = delete;
  [[nodiscard]] bool Pinned() const { return pinned_; }

private:
  bool pinned_;
};

const char* NameOf(RefillPath path) {
  switch (path) {
    case RefillPath::Portable:
      return "portable";
    case RefillPath::Sse2:
      return "SSE2";
    case RefillPath::Avx2:
      return "AVX2";
  }
  return "?";
}

constexpr std::array kPaths{RefillPath::Portable, RefillPath::Sse2, RefillPath::Avx2};

// Seeds at the edges and a spread between them.
std::vector<std::uint32_t> Seeds() {
  std::vector<std::uint32_t> seeds{0, 1, 5489, 2026, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  std::mt19937 spread(12345);
  for (int i = 0; i < 200; ++i) {
    seeds.push_back(static_cast<std::uint32_t>(spread()));
  }
  return seeds;
}

TEST(BlockTwister, GivesStdMt19937WordForWordOverManySeedsAndBlocksOnEveryPath) {
  for (const RefillPath path : kPaths) {
    const PinnedPath pin(path);
    if (!pin.Pinned()) {
      continue;  // not built here, or this processor lacks it
    }
    for (const std::uint32_t seed : Seeds()) {
      BlockTwister ours(seed);
      std::mt19937 standard(seed);
      for (std::size_t i = 0; i < 10 * BlockTwister::kWords; ++i) {
        ASSERT_EQ(ours(), standard()) << NameOf(path) << ", seed " << seed << ", word " << i;
      }
    }
  }
}

TEST(BlockTwister, UniformBlocksAreTheWordsTopBitsFromAnyPointOnEveryPath) {
  for (const RefillPath path : kPaths) {
    const PinnedPath pin(path);
    if (!pin.Pinned()) {
      continue;
    }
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
              << NameOf(path) << ", " << single << " single words first, block " << block;
        }
      }
      EXPECT_EQ(ours(), standard()) << "single words after blocks, " << single << " first";
    }
  }
}

TEST(BlockTwister, ThePortablePathRunsEverywhereAndNoPathThisProcessorLacksCanBePinned) {
  EXPECT_TRUE(twister_detail::PinRefill(RefillPath::Portable));
  const VectorFeatures processor = twister_detail::ThisProcessor();
  if (!processor.avx2) {
    EXPECT_FALSE(twister_detail::PinRefill(RefillPath::Avx2));
  }
  twister_detail::PinRefill(
      twister_detail::ChooseRefill(processor, twister_detail::BuiltRefills()));
}

struct DispatchCase {
  VectorFeatures processor;
  VectorFeatures built;
  RefillPath chosen;
};

TEST(RefillDispatch, ChoosesTheFastestPathBuiltAndRunNeverOneTheProcessorLacks) {
  const VectorFeatures none{false, false};
  const VectorFeatures sse2{true, false};
  const VectorFeatures both{true, true};
  for (const DispatchCase& c : {
           DispatchCase{both, both, RefillPath::Avx2},
           DispatchCase{sse2, both, RefillPath::Sse2},  // no AVX2: never AVX2
           DispatchCase{none, both, RefillPath::Portable},
           DispatchCase{both, sse2, RefillPath::Sse2},  // AVX2 not built
           DispatchCase{both, none, RefillPath::Portable},
           DispatchCase{VectorFeatures{false, true}, both, RefillPath::Avx2},
       }) {
    EXPECT_EQ(twister_detail::ChooseRefill(c.processor, c.built), c.chosen)
        << "processor " << c.processor.sse2 << c.processor.avx2 << ", built " << c.built.sse2
        << c.built.avx2;
  }
}

TEST(RefillDispatch, AsksForEachFeatureByItsOwnName) {
  const auto onlySse2 = [](const char* name) { return std::strcmp(name, "sse2") == 0; };
  const auto onlyAvx2 = [](const char* name) { return std::strcmp(name, "avx2") == 0; };
  const VectorFeatures sse2 = twister_detail::FeaturesReported(onlySse2);
  const VectorFeatures avx2 = twister_detail::FeaturesReported(onlyAvx2);
  EXPECT_TRUE(sse2.sse2);
  EXPECT_FALSE(sse2.avx2);
  EXPECT_FALSE(avx2.sse2);
  EXPECT_TRUE(avx2.avx2);
}

// The kernel's list of the processor's flags, read apart from the compiler's builtins.
TEST(RefillDispatch, SeesWhatTheKernelSeesOnThisProcessor) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
  }
  if (line.empty()) {
    GTEST_SKIP() << "no flags line in /proc/cpuinfo";
  }
  std::istringstream words(line.substr(line.find(':') + 1));
  VectorFeatures kernel;
  for (std::string flag; words >> flag;) {
    kernel.sse2 = kernel.sse2 || flag == "sse2";
    kernel.avx2 = kernel.avx2 || flag == "avx2";
  }
  const VectorFeatures ours = twister_detail::ThisProcessor();
  EXPECT_EQ(ours.sse2, kernel.sse2);
  EXPECT_EQ(ours.avx2, kernel.avx2);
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
  std::vector<Refill> refills{twister_detail::ActiveRefill()};
  for (const RefillPath path : {RefillPath::Sse2, RefillPath::Avx2}) {
    const PinnedPath pin(path);
    if (pin.Pinned()) {
      refills.push_back(twister_detail::ActiveRefill());
    }
  }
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
