// Draws many problems in the order a build makes them and compares how often each drawn
// quantity comes out with the frequencies the rules imply. A fixed seed keeps it deterministic;
// five standard errors keep it from flagging chance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "worksheet/problem_generators.h"
#include "worksheet/random_draws.h"

namespace tessorin {
namespace {

constexpr double kLimit = 5.0;  // standard errors

// The weights RandomBetween gives lo..hi: the two ends half as often as each inner value.
std::map<int, double> BetweenWeights(int lo, int hi) {
  std::map<int, double> weights;
  for (int v = lo; v <= hi; ++v) {
    weights[v] = (v == lo || v == hi ? 0.5 : 1.0) / (hi - lo);
  }
  return weights;
}

// Moves the weight of `from` onto `to`, as the generators' lowering rules do.
std::map<int, double> Lowered(std::map<int, double> weights, int from, int to) {
  weights[to] += weights[from];
  weights.erase(from);
  return weights;
}

// Every value's count against its expected share, binomial standard errors.
void ExpectFrequencies(const std::string& what, const std::map<int, long>& counts,
                       const std::map<int, double>& expected) {
  long total = 0;
  for (const auto& [value, count] : counts) {
    total += count;
    EXPECT_TRUE(expected.count(value) == 1) << what << ": " << value << " is not a possible value";
  }
  for (const auto& [value, p] : expected) {
    const auto found = counts.find(value);
    const double observed = found == counts.end() ? 0.0 : static_cast<double>(found->second);
    const double mean = p * static_cast<double>(total);
    const double error = std::sqrt(static_cast<double>(total) * p * (1 - p));
    EXPECT_LE(std::abs(observed - mean), kLimit * error)
        << what << " = " << value << ": " << observed << " times, expected " << mean;
  }
}

// A share observed over `trials` against its probability.
void ExpectShare(const std::string& what, double hits, double trials, double p) {
  const double error = std::sqrt(trials * p * (1 - p));
  EXPECT_LE(std::abs(hits - p * trials), kLimit * error)
      << what << ": " << hits / trials << " observed, " << p << " expected";
}

std::vector<int> Numbers(const std::u16string& text) {
  std::vector<int> numbers;
  int value = -1;
  for (const char16_t unit : text) {
    if (unit >= u'0' && unit <= u'9') {
      value = (value < 0 ? 0 : value * 10) + (unit - u'0');
    } else if (value >= 0) {
      numbers.push_back(value);
      value = -1;
    }
  }
  return numbers;
}

// The factor loop's pass acceptance, from the rules: a product below 1000 always, a larger one
// when its uniform lies in [0.6, 0.675].
struct FactorPairRules {
  double accept = 0;             // probability that one pass is accepted
  double largeShare = 0;         // share of accepted pairs with a product of 1000 or more
  std::map<int, double> second;  // distribution of the accepted second factor
};

FactorPairRules FactorRules() {
  FactorPairRules rules;
  const auto firstWeights = BetweenWeights(15, 99);
  const auto secondWeights = Lowered(BetweenWeights(11, 52), 52, 51);
  double large = 0;
  for (const auto& [a, wa] : firstWeights) {
    for (const auto& [b, wb] : secondWeights) {
      const double accepted = wa * wb * (a * b < 1000 ? 1.0 : 0.075);
      rules.accept += accepted;
      rules.second[b] += accepted;
      large += a * b >= 1000 ? accepted : 0.0;
    }
  }
  rules.largeShare = large / rules.accept;
  for (auto& [b, w] : rules.second) {
    w /= rules.accept;
  }
  return rules;
}

class Distribution : public ::testing::Test {
protected:
  static constexpr int kBuilds = 200;

  // The uniform values a generator call took, in order.
  std::vector<float> drawn_;

  template <typename Call>
  std::u16string Observe(Call call) {
    drawn_.clear();
    return call();
  }

  std::mt19937 engine_{20261212};
  ScopedUniformSource source_{[this] {
    const float u = static_cast<float>(engine_() >> 8) * 0x1p-24F;
    drawn_.push_back(u);
    return u;
  }};
};

TEST_F(Distribution, RandomBetweenGivesItsEndsHalfWeight) {
  std::map<int, long> counts;
  for (int i = 0; i < 200000; ++i) {
    ++counts[RandomBetween(11, 99)];
  }
  ExpectFrequencies("RandomBetween(11, 99)", counts, BetweenWeights(11, 99));
}

TEST_F(Distribution, ProductsAndShortQuotientsFollowTheirRules) {
  std::map<int, long> tens, hundreds, multiplier, multiplicand, divisor, quotient;
  double usual = 0;
  double orderDraws = 0;
  for (int call = 0; call < kBuilds * 40; ++call) {
    std::int32_t answer = 0;
    for (int i = 0; i < 5; ++i) {
      const auto n = Numbers(Observe([&] { return MakeTensProduct(answer); }));
      ++tens[std::min(n[0], n[1]) / 10];
      ++hundreds[std::max(n[0], n[1]) / 10];
      usual += n[0] > n[1] ? 1 : 0;
      ++orderDraws;
    }
    for (int i = 0; i < 11; ++i) {
      const auto n = Numbers(Observe([&] { return MakeLongProduct(answer); }));
      ++multiplier[std::min(n[0], n[1])];
      ++multiplicand[std::max(n[0], n[1])];
      usual += n[0] > n[1] ? 1 : 0;
      ++orderDraws;
    }
    for (int i = 0; i < 6; ++i) {
      const auto n = Numbers(Observe([&] { return MakeShortQuotient(answer); }));
      ++divisor[n[1]];
      ++quotient[answer];
    }
  }
  const auto oneDigit = Lowered(BetweenWeights(2, 10), 10, 9);  // 9 three times as often as 2
  ExpectFrequencies("tens factor", tens, oneDigit);
  ExpectFrequencies("hundreds factor", hundreds, BetweenWeights(11, 99));
  ExpectFrequencies("multiplier", multiplier,
                    Lowered(Lowered(Lowered(BetweenWeights(11, 40), 12, 11), 23, 22), 34, 33));
  ExpectFrequencies("multiplicand", multiplicand, BetweenWeights(100, 999));
  ExpectFrequencies("divisor", divisor, BetweenWeights(11, 99));
  ExpectFrequencies("one-digit quotient", quotient, oneDigit);
  ExpectShare("usual order of products", usual, orderDraws, 0.8);
}

TEST_F(Distribution, FactorPairsAndRemaindersFollowTheirRules) {
  const FactorPairRules rules = FactorRules();
  std::map<int, long> second;
  double calls = 0, passes = 0, large = 0, usual = 0;
  double lowEnd = 0, highEnd = 0, inner = 0, lowEndP = 0, highEndP = 0, innerP = 0;
  double lowEndVar = 0, highEndVar = 0, innerVar = 0;
  for (int call = 0; call < kBuilds * 40 * 6; ++call) {
    std::int32_t quotient = 0;
    std::int32_t remainder = 0;
    const bool withRemainder = call % 2 == 1;
    const auto n = Numbers(Observe([&] {
      return withRemainder ? MakeRemainderQuotient(quotient, remainder)
                           : MakeLongQuotient(quotient);
    }));
    const std::size_t pass = (drawn_.size() - (withRemainder ? 2 : 1)) / 3;
    const bool usualOrder = static_cast<double>(drawn_[3 * pass]) < 0.8;
    const int d = n[1];
    ++second[usualOrder ? d : quotient];
    large += (n[0] - remainder) >= 1000 ? 1 : 0;
    usual += usualOrder ? 1 : 0;
    ++calls;
    passes += static_cast<double>(pass);
    if (withRemainder) {
      // Remainders 1 to d - 1, the two ends at half the weight of each inner value.
      const double endP = 0.5 / (d - 2);
      const double innerOneP = 1.0 / (d - 2);
      lowEnd += remainder == 1 ? 1 : 0;
      highEnd += remainder == d - 1 ? 1 : 0;
      inner += remainder == 2 ? 1 : 0;
      lowEndP += endP;
      highEndP += endP;
      innerP += innerOneP;
      lowEndVar += endP * (1 - endP);
      highEndVar += endP * (1 - endP);
      innerVar += innerOneP * (1 - innerOneP);
    }
  }
  const double meanPasses = 1 / rules.accept;  // geometric: about three
  const double passesError = std::sqrt((1 - rules.accept) / (rules.accept * rules.accept) / calls);
  EXPECT_NEAR(passes / calls, meanPasses, kLimit * passesError);
  EXPECT_NEAR(meanPasses, 3.0, 0.1);
  EXPECT_NEAR(rules.largeShare, 1.0 / 6, 0.02);
  ExpectShare("accepted pairs of 1000 or more", large, calls, rules.largeShare);
  ExpectShare("usual order of quotients", usual, calls, 0.8);
  ExpectFrequencies("second factor", second, rules.second);
  EXPECT_LE(std::abs(lowEnd - lowEndP), kLimit * std::sqrt(lowEndVar)) << "remainder 1";
  EXPECT_LE(std::abs(highEnd - highEndP), kLimit * std::sqrt(highEndVar)) << "remainder d - 1";
  EXPECT_LE(std::abs(inner - innerP), kLimit * std::sqrt(innerVar)) << "remainder 2";
}

}  // namespace
}  // namespace tessorin
