#include "paper_parts.h"

#include <QStringList>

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

std::optional<SheetRange> SheetRangeNamed(const QString& text) {
  const QStringList ends = text.split(u'-');
  if (ends.size() > 2) {
    return std::nullopt;
  }
  bool firstOk = false;
  bool lastOk = false;
  const int first = ends.front().toInt(&firstOk);
  const int last = ends.back().toInt(&lastOk);
  if (!firstOk || !lastOk || first < 1 || first > last || last > SheetRange::kSheets) {
    return std::nullopt;
  }
  return SheetRange{first, last};
}

}  // namespace tessorin::paper
