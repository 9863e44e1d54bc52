#include "paper_parts.h"

namespace tessorin::paper {

std::optional<Parts> PartsNamed(const QString& name) {
  if (name == u"problems") {
    return Parts::Problems;
  }
  if (name == u"answers") {
    return Parts::Answers;
  }
  if (name == u"both") {
    return Parts::Both;
  }
  return std::nullopt;
}

}  // namespace tessorin::paper
