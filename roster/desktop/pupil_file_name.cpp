#include "pupil_file_name.h"

#include <QList>
#include <algorithm>

namespace tessorin::roster {
namespace {

constexpr qsizetype kMaxNameLength = 80;  // well inside the 255 bytes file systems allow

// Characters Windows, macOS or Linux file systems reject or treat specially.
bool IsUnsafe(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == u'/' || c == u'\\' || c == u':' ||
         c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' ||
         c == 0x2028 || c == 0x2029;
}

}  // namespace

QString SafeFileName(const QString& name) {
  QString safe;
  for (const char32_t c : name.toUcs4()) {
    if (safe.size() >= kMaxNameLength) {
      break;
    }
    safe += IsUnsafe(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
  }
  while (safe.startsWith(u'.')) {
    safe.remove(0, 1);  // no hidden files, no "." or ".."
  }
  while (safe.endsWith(u'.') || safe.endsWith(u' ')) {
    safe.chop(1);  // Windows drops these silently
  }
  return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString PupilFileName(int position, int count, const QString& name, bool keysOnly) {
  const int digits = std::max(2, static_cast<int>(QString::number(count).size()));
  return QStringLiteral("%1-%2%3.pdf")
      .arg(position, digits, 10, QChar(u'0'))
      .arg(SafeFileName(name), keysOnly ? QStringLiteral("-答案") : QString());
}

}  // namespace tessorin::roster
