#include "problem_generators.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "decimal_text.h"
#include "draws_inline.h"
#include "factor_passes.h"
#include "problem_texts.h"

namespace tessorin {
namespace {

using draws_inline::NextUniform;
using draws_inline::RandomBetween;

constexpr char16_t kTimes = u'\u00D7';
constexpr char16_t kDivide = u'\u00F7';
constexpr char16_t kRemainderTail[] = u"=(    )\u2026(   )";

// One time in five the less usual variant: factors swapped, or divisor and quotient swapped.
// No float equals 0.8 once widened, so the comparison never meets equality.
bool DrawUsualOrder() { return static_cast<double>(NextUniform()) < 0.8; }

struct ExactDivision {
  std::int32_t dividend;
  std::int32_t divisor;
  std::int32_t quotient;
};

// One accepted factor pair and the order draw: usually the second factor divides.
ExactDivision DrawExactDivision() {
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t p = 0;
  DrawFactorPair(a, b, p);
  const bool usual = DrawUsualOrder();
  return {p, usual ? b : a, usual ? a : b};
}

constexpr char16_t kEquals[] = u"=";

}  // namespace

ProblemText DrawTensProduct(std::int32_t& product) {
  const std::int32_t tens = std::min(RandomBetween(2, 10), 9);  // never 100 as an operand
  const std::int32_t hundreds = RandomBetween(11, 99);
  const std::int32_t answer = 100 * tens * hundreds;
  ProblemText text = DrawUsualOrder() ? ProblemText(10 * hundreds, kTimes, 10 * tens, kEquals)
                                      : ProblemText(10 * tens, kTimes, 10 * hundreds, kEquals);
  product = answer;
  return text;
}

ProblemText DrawLongProduct(std::int32_t& product) {
  std::int32_t multiplier = RandomBetween(11, 40);
  const std::int32_t multiplicand = RandomBetween(100, 999);
  // 12, 23 and 34 are too easy next to 11, 22 and 33: lower them to the multiple of 11.
  if (multiplier % 11 <= 1) {
    multiplier -= multiplier % 11;
  }
  const std::int32_t answer = multiplier * multiplicand;
  ProblemText text = DrawUsualOrder() ? ProblemText(multiplicand, kTimes, multiplier, kEquals)
                                      : ProblemText(multiplier, kTimes, multiplicand, kEquals);
  product = answer;
  return text;
}

ProblemText DrawShortQuotient(std::int32_t& quotient) {
  const std::int32_t divisor = RandomBetween(11, 99);  // drawn before the quotient
  const std::int32_t answer = std::min(RandomBetween(2, 10), 9);
  ProblemText text(answer * divisor, kDivide, divisor, kEquals);
  quotient = answer;
  return text;
}

namespace {

using factor_passes::FactorsOf;
constexpr std::size_t kBatch = factor_passes::kPasses;  // all four are refused one call in five

// Whether a pass was accepted is a coin that comes up one time in three, so testing it pass by
// pass sends the processor the wrong way about every other call. Four passes are worked out
// from values already drawn, with no branch between them, and the first accepted one is taken.
// The values each pass consumes, and so everything after, are exactly those of one at a time.
bool DrawFactorPairBatch(std::int32_t& first, std::int32_t& second, std::int32_t& product) {
  const float* r = draws_inline::PeekUniforms(3 * kBatch);
  if (r == nullptr) {
    return false;
  }
  const unsigned accepted = factor_passes::Accepted(r);
  if (accepted == 0) {
    draws_inline::SkipUniforms(3 * kBatch);
    return false;
  }
  const auto taken = static_cast<std::size_t>(__builtin_ctz(accepted));
  const factor_passes::Factors pass = FactorsOf(r[3 * taken], r[3 * taken + 1]);
  draws_inline::SkipUniforms(3 * (taken + 1));
  first = pass.a;
  second = pass.b;
  product = pass.a * pass.b;
  return true;
}

}  // namespace

void DrawFactorPair(std::int32_t& first, std::int32_t& second, std::int32_t& product) {
  while (!DrawFactorPairBatch(first, second, product)) {
    if (draws_inline::PeekUniforms(3 * kBatch) != nullptr) {
      continue;  // four passes all refused: try the next four
    }
    // Too few values left in the block, or the draws are scripted: one pass at a time, its
    // three values drawn in order (the window value on every pass, needed or not).
    const float ra = NextUniform();
    const float rb = NextUniform();
    const factor_passes::Factors pass = FactorsOf(ra, rb);
    if (factor_passes::Accepts(pass, NextUniform())) {
      first = pass.a;
      second = pass.b;
      product = pass.a * pass.b;
      return;
    }
  }
}

ProblemText DrawLongQuotient(std::int32_t& quotient) {
  const ExactDivision division = DrawExactDivision();
  ProblemText text(division.dividend, kDivide, division.divisor, kEquals);
  quotient = division.quotient;
  return text;
}

ProblemText DrawRemainderQuotient(std::int32_t& quotient, std::int32_t& remainder) {
  const ExactDivision division = DrawExactDivision();
  // Bounded by the divisor the order draw just chose.
  const std::int32_t rest = RandomBetween(1, division.divisor - 1);
  ProblemText text(division.dividend + rest, kDivide, division.divisor, kRemainderTail);
  quotient = division.quotient;
  remainder = rest;
  return text;
}

std::u16string MakeTensProduct(std::int32_t& product) {
  return std::u16string(DrawTensProduct(product).View());
}

std::u16string MakeLongProduct(std::int32_t& product) {
  return std::u16string(DrawLongProduct(product).View());
}

std::u16string MakeShortQuotient(std::int32_t& quotient) {
  return std::u16string(DrawShortQuotient(quotient).View());
}

std::u16string MakeLongQuotient(std::int32_t& quotient) {
  return std::u16string(DrawLongQuotient(quotient).View());
}

std::u16string MakeRemainderQuotient(std::int32_t& quotient, std::int32_t& remainder) {
  return std::u16string(DrawRemainderQuotient(quotient, remainder).View());
}

}  // namespace tessorin
