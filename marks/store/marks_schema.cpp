#include "marks_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <vector>

namespace tessorin::marks {
namespace {

// Version 1. A page's marks hold every one of its 34 problems, right or wrong, with its kind, so
// a query by kind needs no knowledge of the page's layout; `times` holds the time a pupil wrote
// in the header, where they wrote one.
constexpr std::array kVersion1 = {
    "CREATE TABLE classes ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE)",
    "CREATE TABLE runs ("
    "  id INTEGER PRIMARY KEY,"
    "  class_id INTEGER NOT NULL REFERENCES classes(id),"
    "  seed INTEGER NOT NULL CHECK (seed BETWEEN 0 AND 4294967295),"
    "  first_set INTEGER NOT NULL CHECK (first_set >= 1),"
    "  same_set INTEGER NOT NULL CHECK (same_set IN (0, 1)),"
    "  first_page INTEGER NOT NULL CHECK (first_page BETWEEN 1 AND 40),"
    "  last_page INTEGER NOT NULL CHECK (last_page BETWEEN first_page AND 40),"
    "  part TEXT NOT NULL,"
    "  class_files INTEGER NOT NULL,"
    "  run_date TEXT NOT NULL,"
    "  program TEXT NOT NULL,"
    "  UNIQUE (class_id, seed, first_set, same_set))",
    "CREATE TABLE pupils ("
    "  id INTEGER PRIMARY KEY,"
    "  class_id INTEGER NOT NULL REFERENCES classes(id),"
    "  number INTEGER NOT NULL CHECK (number >= 1),"
    "  name TEXT NOT NULL,"
    "  UNIQUE (class_id, number, name))",
    "CREATE TABLE sets ("
    "  run_id INTEGER NOT NULL REFERENCES runs(id),"
    "  pupil_id INTEGER NOT NULL REFERENCES pupils(id),"
    "  set_number INTEGER NOT NULL CHECK (set_number >= 1),"
    "  PRIMARY KEY (run_id, pupil_id)) WITHOUT ROWID",
    "CREATE TABLE pages ("
    "  id INTEGER PRIMARY KEY,"
    "  run_id INTEGER NOT NULL REFERENCES runs(id),"
    "  pupil_id INTEGER NOT NULL REFERENCES pupils(id),"
    "  page INTEGER NOT NULL CHECK (page BETWEEN 1 AND 40),"
    "  absent INTEGER NOT NULL CHECK (absent IN (0, 1)),"
    "  marked_at TEXT NOT NULL,"
    "  UNIQUE (run_id, pupil_id, page))",
    "CREATE TABLE marks ("
    "  page_id INTEGER NOT NULL REFERENCES pages(id) ON DELETE CASCADE,"
    "  position INTEGER NOT NULL CHECK (position BETWEEN 1 AND 34),"
    "  kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 4),"
    "  wrong INTEGER NOT NULL CHECK (wrong IN (0, 1)),"
    "  PRIMARY KEY (page_id, position)) WITHOUT ROWID",
    "CREATE TABLE times ("
    "  page_id INTEGER PRIMARY KEY REFERENCES pages(id) ON DELETE CASCADE,"
    "  seconds INTEGER NOT NULL CHECK (seconds BETWEEN 0 AND 86400))",
    "CREATE INDEX runs_by_date ON runs (class_id, run_date)",
};

// Version 2: a pupil's set in a run may be aimed at their errors. Its weights, in thousandths
// by kind ("60,60,60,60,760"), place the kinds on its pages; NULL for a normal set.
constexpr std::array kVersion2 = {
    "ALTER TABLE sets ADD COLUMN aim TEXT",
    "ALTER TABLE sets ADD COLUMN aim_from TEXT",
};

// Each entry brings the schema up one version: entry 0 makes version 1.
const std::vector<std::vector<const char*>>& Steps() {
  static const std::vector<std::vector<const char*>> steps = {
      {kVersion1.begin(), kVersion1.end()},
      {kVersion2.begin(), kVersion2.end()},
  };
  return steps;
}

bool Run(QSqlDatabase& database, const QString& statement, QString& error) {
  QSqlQuery query(database);
  if (!query.exec(statement)) {
    error = query.lastError().text();
    return false;
  }
  return true;
}

}  // namespace

bool ReadSchemaState(QSqlDatabase& database, SchemaState& state, QString& error) {
  QSqlQuery query(database);
  if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next()) {
    error = query.lastError().text();
    return false;
  }
  state.applicationId = query.value(0).toInt();
  if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
    error = query.lastError().text();
    return false;
  }
  state.version = query.value(0).toInt();
  if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
    error = query.lastError().text();
    return false;
  }
  state.empty = query.value(0).toInt() == 0;
  return true;
}

bool MigrateSchema(QSqlDatabase& database, int from, int to, QString& error) {
  const auto& steps = Steps();
  for (int version = from; version < to; ++version) {
    for (const char* statement : steps.at(static_cast<std::size_t>(version))) {
      if (!Run(database, QString::fromUtf8(statement), error)) {
        return false;
      }
    }
  }
  return Run(database, QStringLiteral("PRAGMA application_id = %1").arg(kMarksApplicationId),
             error) &&
         Run(database, QStringLiteral("PRAGMA user_version = %1").arg(to), error);
}

}  // namespace tessorin::marks
