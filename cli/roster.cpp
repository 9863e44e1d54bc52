/*
 * Reads a tab-separated class roster and turns pupils' names into file names. ReadRoster splits
 * the file on newlines, decodes each line as UTF-8 by itself, skips blank and '#' lines, and fills
 * pupils only once every line has passed, so a failure leaves it empty. SafeFileName and
 * PupilFileName then turn a name into a numbered PDF name.
 */
#include "roster.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace tessorin::cli {
namespace {

constexpr qsizetype kMaxNameLength = 80;  // well inside the 255 bytes file systems allow

// The ideographic space U+3000 counts as blank, so a name padded with full-width spaces trims the
// same as one padded with ASCII spaces.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

QString Trimmed(QString text) {
  while (!text.isEmpty() && IsBlank(text.front())) {
    text.remove(0, 1);
  }
  while (!text.isEmpty() && IsBlank(text.back())) {
    text.chop(1);
  }
  return text;
}

// Characters Windows, macOS or Linux file systems reject or treat specially.
bool IsUnsafe(char32_t c) {
  // Covers the C0 controls, DEL, the C1 controls, both path separators, the punctuation Windows
  // reserves, and the line and paragraph separators.
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == u'/' || c == u'\\' || c == u':' ||
         c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' ||
         c == 0x2028 || c == 0x2029;
}

}  // namespace

bool ReadRoster(const QString& path, const QString& defaultClass, std::vector<Pupil>& pupils,
                QString& error) {
  pupils.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read the roster %1: %2").arg(path, file.errorString());
    return false;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  std::vector<Pupil> read;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Line numbers count from 1 and include the skipped lines, so they match the line in an
    // editor.
    const QString where = QStringLiteral("%1, line %2: ").arg(path).arg(i + 1);
    QByteArray bytes = lines[i];
    if (bytes.endsWith('\r')) {
      bytes.chop(1);
    }
    // A fresh decoder for each line, so hasError reports only this line's bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = utf8(bytes);
    if (utf8.hasError()) {
      error = where + QStringLiteral("not valid UTF-8");
      return false;
    }
    // Only the trimmed line is tested for blankness; a comment needs '#' as its very first
    // character, with no space before it.
    if (Trimmed(line).isEmpty() || line.startsWith(u'#')) {
      continue;
    }
    const QStringList fields = line.split(u'\t');
    if (fields.size() > 2) {
      error = where + QStringLiteral("more than one tab; write class<TAB>name or just name");
      return false;
    }
    // The class field is kept untrimmed and the name is trimmed: "3\t Ann " gives class "3" and
    // name "Ann".
    Pupil pupil{fields.size() == 2 ? fields[0] : defaultClass, Trimmed(fields.back())};
    if (pupil.nameText.isEmpty()) {
      error = where + QStringLiteral("the name is empty");
      return false;
    }
    read.push_back(std::move(pupil));
  }
  if (read.empty()) {
    error = QStringLiteral("%1: no pupils in the roster").arg(path);
    return false;
  }
  pupils = std::move(read);
  return true;
}

QString SafeFileName(const QString& name) {
  QString safe;
  for (const char32_t c : name.toUcs4()) {
    // The limit counts UTF-16 units of the result, so a character outside the BMP uses two of the
    // 80.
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

QString PupilFileName(int position, int count, const QString& name) {
  // At least two digits, more for larger counts: position 3 of 7 gives "03-Ann.pdf", and position
  // 3 of 120 gives "003-Ann.pdf".
  const int digits = std::max(2, static_cast<int>(QString::number(count).size()));
  return QStringLiteral("%1-%2.pdf").arg(position, digits, 10, QChar(u'0')).arg(SafeFileName(name));
}

}  // namespace tessorin::cli
