#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tessorin::marks {

/// Marks a database as Tessorin's marks (SQLite's application_id): 'TsMk'.
inline constexpr int kMarksApplicationId = 0x54734D6B;

/// What a database holds, as its header says.
struct SchemaState {
  int applicationId = 0;
  int version = 0;
  bool empty = true;  // no tables at all: a new file
};

/// Reads the state; false when the file is not a database that can be read.
[[nodiscard]] bool ReadSchemaState(QSqlDatabase& database, SchemaState& state, QString& error);

/// Brings the schema from `from` up to `to` inside the caller's transaction, one step per
/// version, and records the new version. Each step only adds: a database is never rebuilt.
[[nodiscard]] bool MigrateSchema(QSqlDatabase& database, int from, int to, QString& error);

}  // namespace tessorin::marks
