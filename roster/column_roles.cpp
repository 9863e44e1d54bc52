#include "column_roles.h"

#include <algorithm>

#include "roster_limits.h"

namespace tessorin::roster {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

QString Trimmed(QString text) {
  qsizetype start = 0;
  while (start < text.size() && IsBlank(text[start])) {
    ++start;
  }
  qsizetype end = text.size();
  while (end > start && IsBlank(text[end - 1])) {
    --end;
  }
  return text.mid(start, end - start);
}

bool IsDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool HeadsNames(const QString& cell) {
  return cell == u"姓名" || cell == u"名字" || cell == u"学生姓名" ||
         cell.compare(u"name", Qt::CaseInsensitive) == 0;
}

bool HeadsClasses(const QString& cell) {
  return cell == u"班级" || cell == u"班别" || cell.compare(u"class", Qt::CaseInsensitive) == 0;
}

// Rows with their fields trimmed; blank and comment rows go.
std::vector<TableRow> KeptRows(const std::vector<TableRow>& rows) {
  std::vector<TableRow> kept;
  for (const TableRow& row : rows) {
    TableRow trimmed{row.line, {}};
    for (const QString& field : row.fields) {
      trimmed.fields << Trimmed(field);
    }
    const QString all = trimmed.fields.join(QString());
    if (!all.isEmpty() && !all.startsWith(u'#')) {
      kept.push_back(trimmed);
    }
  }
  return kept;
}

// Columns up to the last that holds anything, when spreadsheets may have saved empty ones
// after it; every column as written otherwise.
int UsedWidth(const std::vector<TableRow>& rows, bool padded) {
  int width = 0;
  for (const TableRow& row : rows) {
    for (int column = static_cast<int>(row.fields.size()); column > width; --column) {
      if (!padded || !row.fields[column - 1].isEmpty()) {
        width = column;
      }
    }
  }
  return width;
}

// Which column holds what; -1 when none does.
struct Columns {
  int name = 0;
  int classes = -1;
  bool header = false;
};

int FirstMatch(const QStringList& cells, bool (*matches)(const QString&)) {
  const auto found = std::find_if(cells.begin(), cells.end(), matches);
  return found == cells.end() ? -1 : static_cast<int>(found - cells.begin());
}

bool ColumnOfDigits(const std::vector<TableRow>& rows, int column) {
  bool any = false;
  for (const TableRow& row : rows) {
    const QString cell = row.fields.value(column);
    if (!cell.isEmpty() && !IsDigits(cell)) {
      return false;
    }
    any = any || !cell.isEmpty();
  }
  return any;
}

bool FindColumns(const std::vector<TableRow>& rows, int width, Columns& columns,
                 RosterError& error) {
  const QStringList& first = rows.front().fields;
  const int nameHeader = FirstMatch(first, HeadsNames);
  const int classHeader = FirstMatch(first, HeadsClasses);
  if (nameHeader >= 0 || (classHeader >= 0 && width > 1)) {
    if (nameHeader < 0) {
      error.kind = RosterError::Kind::NoNameColumn;
      error.line = rows.front().line;
      return false;
    }
    columns = {nameHeader, classHeader, true};
    return true;
  }
  if (width == 1) {
    columns = {0, -1, false};
  } else if (width == 2) {
    const bool numbered = ColumnOfDigits(rows, 0);
    if (numbered || ColumnOfDigits(rows, 1)) {
      columns = {numbered ? 1 : 0, -1, false};  // a student number beside the names
    } else {
      columns = {1, 0, false};
    }
  } else {
    error.kind = RosterError::Kind::NeedsHeader;
    error.line = rows.front().line;
    error.detail = QString::number(width);
    return false;
  }
  return true;
}

}  // namespace

bool PupilsOfRows(const std::vector<TableRow>& rows, const QString& defaultClass, bool padded,
                  std::vector<Pupil>& pupils, RosterError& error) {
  pupils.clear();
  const std::vector<TableRow> kept = KeptRows(rows);
  if (kept.empty()) {
    error.kind = RosterError::Kind::NoPupils;
    return false;
  }
  Columns columns;
  if (!FindColumns(kept, UsedWidth(kept, padded), columns, error)) {
    return false;
  }
  std::vector<Pupil> read;
  for (std::size_t i = columns.header ? 1 : 0; i < kept.size(); ++i) {
    const TableRow& row = kept[i];
    Pupil pupil{columns.classes >= 0 ? row.fields.value(columns.classes) : defaultClass,
                row.fields.value(columns.name), row.line};
    if (!columns.header && columns.classes == 0 && row.fields.size() == 1) {
      pupil = {defaultClass, row.fields.front(),
               row.line};  // just a name, in a class<TAB>name list
    }
    error.line = row.line;
    if (pupil.nameText.isEmpty()) {
      error.kind = RosterError::Kind::EmptyName;
      return false;
    }
    if (IsDigits(pupil.nameText)) {
      error.kind = RosterError::Kind::DigitsOnlyName;
      error.detail = pupil.nameText;
      return false;
    }
    if (static_cast<int>(read.size()) >= kMaxPupils) {
      error.kind = RosterError::Kind::TooManyPupils;
      return false;
    }
    read.push_back(std::move(pupil));
  }
  if (read.empty()) {
    error = {RosterError::Kind::NoPupils, error.path, 0, {}};
    return false;
  }
  pupils = std::move(read);
  return true;
}

}  // namespace tessorin::roster
