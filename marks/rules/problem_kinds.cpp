#include "problem_kinds.h"

namespace tessorin::marks {

ProblemKind KindAt(int position) noexcept {
  if (position <= 5) {
    return ProblemKind::TensProduct;
  }
  if (position <= 15) {
    return ProblemKind::LongProduct;
  }
  if (position <= 20) {
    return ProblemKind::ShortQuotient;
  }
  if (position <= 25) {
    return ProblemKind::LongQuotient;
  }
  if (position <= 30) {
    return ProblemKind::RemainderQuotient;
  }
  // The last row holds one each of the last four kinds, in their order.
  return static_cast<ProblemKind>(position - 30);
}

int ProblemsOfKind(ProblemKind kind) noexcept {
  return kind == ProblemKind::TensProduct ? 5 : kind == ProblemKind::LongProduct ? 11 : 6;
}

std::string_view KindName(ProblemKind kind) noexcept {
  switch (kind) {
    case ProblemKind::TensProduct:
      return "整十数乘整十数";
    case ProblemKind::LongProduct:
      return "三位数乘两位数";
    case ProblemKind::ShortQuotient:
      return "一位商除法";
    case ProblemKind::LongQuotient:
      return "两位商除法";
    case ProblemKind::RemainderQuotient:
      return "有余数的除法";
  }
  return {};
}

std::string_view KindKey(ProblemKind kind) noexcept {
  switch (kind) {
    case ProblemKind::TensProduct:
      return "tens-product";
    case ProblemKind::LongProduct:
      return "long-product";
    case ProblemKind::ShortQuotient:
      return "short-quotient";
    case ProblemKind::LongQuotient:
      return "long-quotient";
    case ProblemKind::RemainderQuotient:
      return "remainder-quotient";
  }
  return {};
}

}  // namespace tessorin::marks
