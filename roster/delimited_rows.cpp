#include "delimited_rows.h"

namespace tessorin::roster {
namespace {

// LF, CR LF and CR alike: lists saved on Windows, Linux and old Macs.
QStringList Lines(const QString& text) {
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return unified.split(u'\n');
}

bool StartsAComment(QStringView line) { return line.trimmed().startsWith(u'#'); }

}  // namespace

std::vector<TableRow> TabSeparatedRows(const QString& text) {
  std::vector<TableRow> rows;
  const QStringList lines = Lines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    rows.push_back({static_cast<int>(i) + 1, lines[i].split(u'\t')});
  }
  return rows;
}

bool CommaSeparatedRows(const QString& text, std::vector<TableRow>& rows, int& badLine) {
  const QStringList lines = Lines(text);
  rows.clear();
  qsizetype i = 0;
  while (i < lines.size()) {
    TableRow row{static_cast<int>(i) + 1, {}};
    if (StartsAComment(lines[i])) {
      rows.push_back({row.line, {lines[i]}});
      ++i;
      continue;
    }
    QString field;
    bool quoted = false;
    bool inQuotes = false;
    // A record runs on over line breaks while a quoted field is open.
    for (bool recordOpen = true; recordOpen;) {
      if (i >= lines.size()) {
        badLine = row.line;
        return false;
      }
      const QString& line = lines[i++];
      for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar c = line[at];
        if (inQuotes) {
          if (c == u'"' && at + 1 < line.size() && line[at + 1] == u'"') {
            field += u'"';
            ++at;
          } else if (c == u'"') {
            inQuotes = false;
          } else {
            field += c;
          }
        } else if (c == u'"' && field.trimmed().isEmpty() && !quoted) {
          field.clear();
          inQuotes = quoted = true;
        } else if (c == u',') {
          row.fields << field;
          field.clear();
          quoted = false;
        } else {
          field += c;
        }
      }
      if (inQuotes) {
        field += u'\n';
      } else {
        recordOpen = false;
      }
    }
    row.fields << field;
    rows.push_back(row);
  }
  return true;
}

}  // namespace tessorin::roster
