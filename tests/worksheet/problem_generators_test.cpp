/*
 * Checks the worksheet problem generators against scripted draws. Each generator is wrapped to one
 * signature, fed a fixed list of uniforms through ScriptedDraws, and then compared on its text,
 * its results and the number of draws it took. Separate tables cover the lowering of the
 * long-product multiplier and the accept or reject rule of the shared factor loop. A seeded run of
 * 5000 rounds then parses each problem back into numbers and checks that the answer agrees with
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/scripted_draws.h"
#include "support/sheet_text.h"
#include "worksheet/problem_generators.h"
#include "worksheet/random_draws.h"

namespace tessorin {
namespace {

using testing::DrawFor;
using testing::ScriptedDraws;

// Every generator behind one signature: the text, with its results in out-parameter order.
using Generator = std::u16string (*)(std::vector<std::int32_t>& results);

// Each wrapper sizes results to its generator's out-parameter count with zeros before the call, so
// the references passed in are valid. Because assign also drops values from an earlier call, the
// property test can reuse one vector across generators.
std::u16string TensProduct(std::vector<std::int32_t>& results) {
  results.assign(1, 0);
  return MakeTensProduct(results[0]);
}
std::u16string LongProduct(std::vector<std::int32_t>& results) {
  results.assign(1, 0);
  return MakeLongProduct(results[0]);
}
std::u16string ShortQuotient(std::vector<std::int32_t>& results) {
  results.assign(1, 0);
  return MakeShortQuotient(results[0]);
}
std::u16string LongQuotient(std::vector<std::int32_t>& results) {
  results.assign(1, 0);
  return MakeLongQuotient(results[0]);
}
std::u16string RemainderQuotient(std::vector<std::int32_t>& results) {
  // The first slot receives the quotient and the second the remainder, matching the expected
  // results such as {26, 7}.
  results.assign(2, 0);
  return MakeRemainderQuotient(results[0], results[1]);
}

// Draws that make one pass of the factor loop give a, b and the uniform u.
std::vector<float> Pass(std::int32_t a, std::int32_t b, float u) {
  // The draws come in the order the loop takes them: the first factor in 15..99, the second in
  // 11..52, then the acceptance uniform.
  return {DrawFor(15, 99, a), DrawFor(11, 52, b), u};
}

// Joins the pieces end to end in the order given, so rejected passes, an accepting pass and any
// trailing draws form one script.
std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

struct GeneratorCase {
  const char* name;
  Generator generate;
  std::vector<float> draws;
  std::u16string text;
  std::vector<std::int32_t> results;

  friend void PrintTo(const GeneratorCase& row, std::ostream* os) { *os << row.name; }
};

class GeneratorTest : public ::testing::TestWithParam<GeneratorCase> {};

// Taken() equal to the script length shows the generator used every scripted draw; the results
// vector starts empty and the wrapper sizes it.
TEST_P(GeneratorTest, MakesTheProblemFromItsDrawsInOrder) {
  const GeneratorCase& c = GetParam();
  ScriptedDraws draws(c.draws);
  std::vector<std::int32_t> results;
  EXPECT_EQ(c.generate(results), c.text);
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(draws.Taken(), c.draws.size());
}

// Here 37×24=888 is below 1000, so this pass is accepted with u=0.05.
const auto kAcceptSmall = Pass(37, 24, 0.05F);

// Worked cases: 7 and 35 give 350×70=24500, and an order uniform of 0.91 instead of 0.42 swaps the
// factors. A drawn 10 is used as 9, so 11 and 10 give 110×90=9900. In the long quotient,
// 64×38=2432 is rejected at 0.71, so 888 from the next pass is the dividend. In the remainder
// case, 19×26=494 plus remainder 7 gives 501, and 27×37=999 plus 5 gives the four-digit 1004.
INSTANTIATE_TEST_SUITE_P(
    Problems, GeneratorTest,
    ::testing::Values(GeneratorCase{"TensUsualOrder",
                                    TensProduct,
                                    {DrawFor(2, 10, 7), DrawFor(11, 99, 35), 0.42F},
                                    u"350×70=",
                                    {24500}},
                      GeneratorCase{"TensOtherOrder",
                                    TensProduct,
                                    {DrawFor(2, 10, 7), DrawFor(11, 99, 35), 0.91F},
                                    u"70×350=",
                                    {24500}},
                      GeneratorCase{"TensTenBecomesNine",
                                    TensProduct,
                                    {DrawFor(2, 10, 10), DrawFor(11, 99, 11), 0.1F},
                                    u"110×90=",
                                    {9900}},
                      GeneratorCase{"LongProductLowersTheMultiplier",
                                    LongProduct,
                                    {DrawFor(11, 40, 23), DrawFor(100, 999, 468), 0.30F},
                                    u"468×22=",
                                    {10296}},
                      GeneratorCase{"LongProductOtherOrder",
                                    LongProduct,
                                    {DrawFor(11, 40, 40), DrawFor(100, 999, 999), 0.8F},
                                    u"40×999=",
                                    {39960}},
                      GeneratorCase{"ShortQuotientDivisorFirst",
                                    ShortQuotient,
                                    {DrawFor(11, 99, 47), DrawFor(2, 10, 6)},
                                    u"282÷47=",
                                    {6}},
                      GeneratorCase{"ShortQuotientTenBecomesNine",
                                    ShortQuotient,
                                    {DrawFor(11, 99, 99), DrawFor(2, 10, 10)},
                                    u"891÷99=",
                                    {9}},
                      GeneratorCase{"LongQuotientAfterARejectedPass",
                                    LongQuotient,
                                    Join({Pass(64, 38, 0.71F), kAcceptSmall, {0.15F}}),
                                    u"888÷24=",
                                    {37}},
                      GeneratorCase{"LongQuotientOtherOrder",
                                    LongQuotient,
                                    Join({Pass(64, 38, 0.71F), kAcceptSmall, {0.85F}}),
                                    u"888÷37=",
                                    {24}},
                      GeneratorCase{"RemainderQuotient",
                                    RemainderQuotient,
                                    Join({Pass(26, 19, 0.9F), {0.5F, DrawFor(1, 18, 7)}}),
                                    u"501÷19=(    )…(   )",
                                    {26, 7}},
                      GeneratorCase{"RemainderFourDigitDividend",
                                    RemainderQuotient,
                                    Join({Pass(37, 27, 0.99F), {0.5F, DrawFor(1, 26, 5)}}),
                                    u"1004÷27=(    )…(   )",
                                    {37, 5}},
                      // Swapped, the divisor is the first factor and bounds the remainder up to 98.
                      GeneratorCase{"RemainderOtherOrder",
                                    RemainderQuotient,
                                    Join({Pass(99, 11, 0.65F), {0.9F, DrawFor(1, 98, 98)}}),
                                    u"1187÷99=(    )…(   )",
                                    {11, 98}},
                      GeneratorCase{"RemainderSmallestDivisor",
                                    RemainderQuotient,
                                    Join({Pass(15, 11, 0.0F), {0.0F, std::nextafter(1.0F, 0.0F)}}),
                                    u"175÷11=(    )…(   )",
                                    {15, 10}}),
    [](const auto& row) { return std::string(row.param.name); });

// Holds the multiplier drawn from 11..40 and the one the text is expected to show.
struct LoweringCase {
  std::int32_t drawn;
  std::int32_t used;
  friend void PrintTo(const LoweringCase& row, std::ostream* os) { *os << row.drawn; }
};

class LongProductLoweringTest : public ::testing::TestWithParam<LoweringCase> {};

// Only 12, 23 and 34 (one above 11, 22, 33) drop by one; 11, 13, 24, 35 and 40 pass through
// unchanged.
TEST_P(LongProductLoweringTest, OnlyOneMoreThanAMultipleOfElevenIsLowered) {
  // The 100 from 100..999 with u=0.9 puts the multiplier first, so the text reads "<used>×100=".
  ScriptedDraws draws({DrawFor(11, 40, GetParam().drawn), DrawFor(100, 999, 100), 0.9F});
  std::int32_t product = 0;
  const std::u16string text = MakeLongProduct(product);
  EXPECT_EQ(text, testing::Digits(GetParam().used) + u"×100=");
  EXPECT_EQ(product, GetParam().used * 100);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, LongProductLoweringTest,
                         ::testing::Values(LoweringCase{11, 11}, LoweringCase{12, 11},
                                           LoweringCase{13, 13}, LoweringCase{22, 22},
                                           LoweringCase{23, 22}, LoweringCase{24, 24},
                                           LoweringCase{33, 33}, LoweringCase{34, 33},
                                           LoweringCase{35, 35}, LoweringCase{40, 40}),
                         [](const auto& row) { return "Drawn" + std::to_string(row.param.drawn); });

// usedB is the second factor after lowering; a drawn 52 becomes 51.
struct PassCase {
  const char* name;
  std::int32_t a;
  std::int32_t b;
  float u;
  bool accepted;
  std::int32_t usedB;

  friend void PrintTo(const PassCase& row, std::ostream* os) { *os << row.name; }
};

class DrawFactorPairTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(DrawFactorPairTest, AcceptsSmallProductsAndLetsAFewLargeOnesThrough) {
  const PassCase& c = GetParam();
  // A rejected pass is dropped whole: the next, always accepted, pass decides.
  ScriptedDraws draws(Join({Pass(c.a, c.b, c.u), Pass(15, 11, 0.0F)}));
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t p = 0;
  // Fills a, b and their product p from one accepted pass.
  DrawFactorPair(a, b, p);
  if (c.accepted) {
    // An accepted first pass takes exactly its three draws.
    EXPECT_EQ(draws.Taken(), 3U);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.usedB);
    EXPECT_EQ(p, c.a * c.usedB);
  } else {
    // A rejected first pass is followed by the fallback pass, for six draws and p=15×11=165.
    EXPECT_EQ(draws.Taken(), 6U);
    EXPECT_EQ(p, 165);
  }
}

// 37×27=999 is accepted even at u=0.99. The product 1000 from 40×25 is accepted at 0.61 but
// rejected at 0.59 and 0.68. 45×31=1395 passes at 0.63, and 99×51=5049 at 0.67.
INSTANTIATE_TEST_SUITE_P(
    Passes, DrawFactorPairTest,
    ::testing::Values(PassCase{"FiftyTwoBecomesFiftyOne", 15, 52, 0.9F, true, 51},
                      PassCase{"Product999AlwaysAccepted", 37, 27, 0.99F, true, 27},
                      PassCase{"Product1000InWindow", 40, 25, 0.61F, true, 25},
                      PassCase{"Product1000BelowWindow", 40, 25, 0.59F, false, 0},
                      PassCase{"Product1000AboveWindow", 40, 25, 0.68F, false, 0},
                      PassCase{"LargeProductLetThrough", 45, 31, 0.63F, true, 31},
                      PassCase{"LargestProductInWindow", 99, 52, 0.67F, true, 51}),
    [](const auto& row) { return std::string(row.param.name); });

// The two numbers around the operator sign, and whether the text ends as its kind must.
struct ParsedProblem {
  std::int32_t left = 0;
  char16_t sign = 0;
  std::int32_t right = 0;
  std::u16string tail;
};

// Reads a run of ASCII digits, one sign code unit, then a second run of digits, and keeps whatever
// follows as the tail. Missing digits leave 0, and an empty text gives sign 0.
ParsedProblem Parse(const std::u16string& text) {
  ParsedProblem parsed;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    parsed.left = parsed.left * 10 + (text[i] - u'0');
  }
  parsed.sign = i < text.size() ? text[i++] : 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    parsed.right = parsed.right * 10 + (text[i] - u'0');
  }
  parsed.tail = text.substr(i);
  return parsed;
}

// Calls front(), so the text must not be empty.
bool HasNoLeadingZero(const std::u16string& text) { return text.front() != u'0'; }

TEST(Generators, EveryAnswerAgreesWithItsProblemOverManyDraws) {
  // A fixed seed makes the 5000 rounds the same on every run.
  SeedRandom(2024);
  for (int i = 0; i < 5000; ++i) {
    std::vector<std::int32_t> r;
    ParsedProblem tens = Parse(TensProduct(r));
    ASSERT_EQ(tens.sign, u'×');
    EXPECT_EQ(tens.left * tens.right, r[0]);
    EXPECT_EQ(tens.tail, u"=");
    // The bounds come from 11×10 times 2×10 = 2200 and 99×10 times 9×10 = 89100; both factors
    // carry a 10, so every product is a multiple of 100.
    EXPECT_TRUE(r[0] >= 2200 && r[0] <= 89100 && r[0] % 100 == 0) << r[0];

    ParsedProblem product = Parse(LongProduct(r));
    ASSERT_EQ(product.sign, u'×');
    EXPECT_EQ(product.left * product.right, r[0]);
    // The range runs from 11×100=1100 to 40×999=39960.
    EXPECT_TRUE(r[0] >= 1100 && r[0] <= 39960) << r[0];

    ParsedProblem shortQ = Parse(ShortQuotient(r));
    ASSERT_EQ(shortQ.sign, u'÷');
    EXPECT_EQ(shortQ.right * r[0], shortQ.left);
    EXPECT_TRUE(r[0] >= 2 && r[0] <= 9 && shortQ.right >= 11 && shortQ.right <= 99);

    ParsedProblem longQ = Parse(LongQuotient(r));
    EXPECT_EQ(longQ.right * r[0], longQ.left);
    // The dividend lies between 15×11=165 and 99×51=5049, the extremes of the factor loop.
    EXPECT_TRUE(longQ.left >= 165 && longQ.left <= 5049) << longQ.left;

    const std::u16string remainderText = RemainderQuotient(r);
    ParsedProblem rem = Parse(remainderText);
    EXPECT_EQ(rem.right * r[0] + r[1], rem.left);
    EXPECT_TRUE(r[1] >= 1 && r[1] < rem.right) << r[1];
    EXPECT_EQ(rem.tail, u"=(    )…(   )");
    // 19 units for a three-digit dividend and 20 for a four-digit one such as 1004.
    EXPECT_TRUE(remainderText.size() == 19 || remainderText.size() == 20);
    EXPECT_TRUE(HasNoLeadingZero(remainderText));
  }
}

}  // namespace
}  // namespace tessorin
