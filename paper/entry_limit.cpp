#include "entry_limit.h"

#include <QList>

namespace tessorin::paper {
namespace {

qsizetype Characters(const QString& text) { return CleanedEntry(text).toUcs4().size(); }

}  // namespace

QString LongEntry::English(const QString& where) const {
  return QStringLiteral("%1the %2 is %3 characters long; a printed page holds at most %4")
      .arg(where.isEmpty() ? QString() : where + QStringLiteral(": "),
           isName ? QStringLiteral("name") : QStringLiteral("class"))
      .arg(length)
      .arg(kMaxPaperEntry);
}

QString LongEntry::Chinese(const QString& where) const {
  return QStringLiteral("%1%2有 %3 个字，打印时最多 %4 个字；请改短一些")
      .arg(where.isEmpty() ? QString() : where + QStringLiteral("："),
           isName ? QStringLiteral("姓名") : QStringLiteral("班级"))
      .arg(length)
      .arg(kMaxPaperEntry);
}

std::optional<LongEntry> TooLongForPaper(const std::vector<Pupil>& pupils) {
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    for (const bool isName : {false, true}) {
      const qsizetype length = Characters(isName ? pupils[i].nameText : pupils[i].classText);
      if (length > kMaxPaperEntry) {
        return LongEntry{i, isName, length};
      }
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::paper
