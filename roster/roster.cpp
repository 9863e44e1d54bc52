#include "roster.h"

#include <QFile>
#include <QFileInfo>

#include "column_roles.h"
#include "delimited_rows.h"
#include "roster_limits.h"
#include "text_decoding.h"
#include "workbook_rows.h"

namespace tessorin::roster {
namespace {

bool IsWorkbook(const QString& path, const QByteArray& bytes) {
  return bytes.startsWith("PK\x03\x04") ||
         QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0;
}

// Commas make a CSV unless the suffix or a tab says otherwise.
bool IsCommaSeparated(const QString& path, const QString& text) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"csv") {
    return true;
  }
  if (suffix == u"tsv" || suffix == u"tab" || text.contains(u'\t')) {
    return false;
  }
  return text.contains(u',');
}

bool TextRows(const QByteArray& bytes, const QString& path, std::vector<TableRow>& rows,
              bool& padded, RosterError& error) {
  QString text;
  int badLine = 0;
  if (!DecodeText(bytes, text, badLine)) {
    error.kind = RosterError::Kind::NotText;
    error.line = badLine;
    return false;
  }
  padded = IsCommaSeparated(path, text);
  if (!padded) {
    rows = TabSeparatedRows(text);
    return true;
  }
  if (!CommaSeparatedRows(text, rows, badLine)) {
    error.kind = RosterError::Kind::UnclosedQuote;
    error.line = badLine;
    return false;
  }
  return true;
}

}  // namespace

bool ReadRosterBytes(const QByteArray& bytes, const QString& path, const QString& defaultClass,
                     std::vector<Pupil>& pupils, RosterError& error) {
  pupils.clear();
  error = {RosterError::Kind::NoPupils, path, 0, {}};
  if (bytes.size() > kMaxFileBytes) {
    error.kind = RosterError::Kind::TooLarge;
    return false;
  }
  std::vector<TableRow> rows;
  bool padded = true;
  if (IsWorkbook(path, bytes)) {
    if (!WorkbookRows(bytes, rows, error)) {
      return false;
    }
  } else if (!TextRows(bytes, path, rows, padded, error)) {
    return false;
  }
  return PupilsOfRows(rows, defaultClass, padded, pupils, error);
}

bool ReadRoster(const QString& path, const QString& defaultClass, std::vector<Pupil>& pupils,
                RosterError& error) {
  pupils.clear();
  error = {RosterError::Kind::CannotRead, path, 0, {}};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error.detail = file.errorString();
    return false;
  }
  // One byte past the limit is enough to know; a mistaken huge file is never read whole.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    error.detail = file.errorString();
    return false;
  }
  return ReadRosterBytes(bytes, path, defaultClass, pupils, error);
}

}  // namespace tessorin::roster
