#pragma once

#include <cstdint>
#include <string>

namespace tessorin {

// Each generator draws its numbers through RandomBetween and NextUniform, returns the problem
// text and writes its results into the out-parameters; none keeps state between calls.

/// Whole tens times whole tens, such as 350×70=; hands back the product.
[[nodiscard]] std::u16string MakeTensProduct(std::int32_t& product);

/// A three-digit number times 11 to 40, such as 468×22=; hands back the product.
[[nodiscard]] std::u16string MakeLongProduct(std::int32_t& product);

/// Exact division by a two-digit divisor with a one-digit quotient, such as 282÷47=.
[[nodiscard]] std::u16string MakeShortQuotient(std::int32_t& quotient);

/// Draws factors a (15 to 99) and b (11 to 51) until a pass is accepted; product = a·b.
void DrawFactorPair(std::int32_t& first, std::int32_t& second, std::int32_t& product);

/// Exact division with a two-digit divisor and a two-digit quotient, such as 888÷24=.
[[nodiscard]] std::u16string MakeLongQuotient(std::int32_t& quotient);

/// Division with a remainder and two blanks to fill in, such as 501÷19=(    )…(   ).
[[nodiscard]] std::u16string MakeRemainderQuotient(std::int32_t& quotient, std::int32_t& remainder);

}  // namespace tessorin
