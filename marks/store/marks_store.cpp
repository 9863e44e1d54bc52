/*
 * Keeps marks in a SQLite database through Qt SQL: it opens and migrates the file, stores run
 * records and page marks, and reads them back for a class or for every class. Each write path
 * (AddRun, SaveMark, Import) takes one WriteTransaction and calls the private steps EnsureRun,
 * EnsurePupil and WriteMark inside it, so a failure anywhere rolls back everything that call did.
 * A run may first become known only from a mark, as a bare row with an empty program. When its
 * record comes later, the record fills in the row and RekindMarks works out again the kind of each
 * problem already stored. Every failing step leaves its reason in lastError_.
 */
#include "marks_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>
#include <QStringList>
#include <algorithm>
#include <map>
#include <utility>

#include "marks/rules/problem_kinds.h"
#include "marks_schema.h"

namespace tessorin::marks {
namespace {

// How long a save waits for another window's save to end before it gives up.
constexpr int kBusyMilliseconds = 10000;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string S(const QVariant& value) {
  return value.toString().toStdString();
}

// A statement with its values bound in order.
class Statement {
public:
  // Forward-only suits the single pass each caller makes over the rows; a failed prepare shows up
  // as a failed Exec.
  Statement(const QSqlDatabase& database, const char* sql) : query_(database) {
    query_.setForwardOnly(true);
    query_.prepare(QString::fromUtf8(sql));
  }
  // Binds the values to placeholders 0, 1, 2 and so on; the comma fold runs left to right, so the
  // order of the arguments is the order of the '?' marks.
  template <typename... Values>
  bool Exec(const Values&... values) {
    int index = 0;
    (query_.bindValue(index++, QVariant::fromValue(values)), ...);
    return query_.exec();
  }
  QSqlQuery& Query() { return query_; }
  [[nodiscard]] QString Error() const { return query_.lastError().text(); }

private:
  QSqlQuery query_;
};

// One transaction that takes the write lock at once, so two windows never both read and then
// both write; rolled back unless committed.
class WriteTransaction {
public:
  // BEGIN IMMEDIATE takes the write lock at once, waiting up to the connection's busy timeout for
  // another writer.
  explicit WriteTransaction(const QSqlDatabase& database) : query_(database) {
    begun_ = query_.exec(QStringLiteral("BEGIN IMMEDIATE"));
  }
  // Any early return from a write path rolls back here, as does a failed Commit, which leaves
  // committed_ false.
  ~WriteTransaction() {
    if (begun_ && !committed_) {
      query_.exec(QStringLiteral("ROLLBACK"));
    }
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  [[nodiscard]] bool Begun() const { return begun_; }
  [[nodiscard]] bool Commit() {
    committed_ = query_.exec(QStringLiteral("COMMIT"));
    return committed_;
  }
  [[nodiscard]] QString Error() const { return query_.lastError().text(); }

private:
  QSqlQuery query_;
  bool begun_ = false;
  bool committed_ = false;
};

// Turns group_concat's "3,17,5" into 3, 5, 17. An empty or NULL list gives no positions. The sort
// lets WriteMark use binary_search on stored marks.
std::vector<int> Positions(const QString& list) {
  std::vector<int> positions;
  for (const QString& item : list.split(u',', Qt::SkipEmptyParts)) {
    positions.push_back(item.toInt());
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

// An aimed set's weights as the sets table keeps them, or NULL.
QVariant WeightsText(const std::optional<SetAim>& aim) {
  // A NULL of string type, so the bound value is stored as SQL NULL, marking a normal set.
  if (!aim) {
    return QVariant(QMetaType(QMetaType::QString));
  }
  QStringList parts;
  for (const int weight : aim->weights) {
    parts << QString::number(weight);
  }
  // For example, weights 60, 60, 60, 60, 760 become "60,60,60,60,760".
  return parts.join(u',');
}

// A wrong count of parts, or weights AreKindWeights refuses, read as no aim, just as NULL does.
std::optional<KindWeights> WeightsOf(const QVariant& value) {
  if (value.isNull()) {
    return std::nullopt;
  }
  const QStringList parts = value.toString().split(u',');
  KindWeights weights{};
  if (parts.size() != kKindCount) {
    return std::nullopt;
  }
  for (std::size_t k = 0; k < weights.size(); ++k) {
    weights[k] = parts[static_cast<qsizetype>(k)].toInt();
  }
  return AreKindWeights(weights) ? std::optional(weights) : std::nullopt;
}

// The marks of one query's rows; the columns as kMarkColumns gives them.
constexpr const char* kMarkColumns =
    "SELECT c.name, r.seed, r.first_set, r.same_set, p.number, p.name, s.set_number, g.page,"
    " g.absent, t.seconds, g.marked_at,"
    " (SELECT group_concat(m.position) FROM marks m WHERE m.page_id = g.id AND m.wrong = 1),"
    " s.aim"
    " FROM pages g JOIN runs r ON r.id = g.run_id JOIN classes c ON c.id = r.class_id"
    " JOIN pupils p ON p.id = g.pupil_id"
    " LEFT JOIN sets s ON s.run_id = g.run_id AND s.pupil_id = g.pupil_id"
    " LEFT JOIN times t ON t.page_id = g.id ";

// Columns are read by position in kMarkColumns' order. A page with no sets row gives set 1, and
// one with no times row leaves seconds unset.
PageMark MarkOfRow(const QSqlQuery& row) {
  PageMark mark;
  mark.run = {S(row.value(0)), static_cast<std::uint32_t>(row.value(1).toLongLong()),
              static_cast<std::uint64_t>(row.value(2).toLongLong()), row.value(3).toInt() != 0};
  mark.pupil = row.value(4).toInt();
  mark.name = S(row.value(5));
  mark.set = row.value(6).isNull() ? 1 : static_cast<std::uint64_t>(row.value(6).toLongLong());
  mark.page = row.value(7).toInt();
  mark.absent = row.value(8).toInt() != 0;
  if (!row.value(9).isNull()) {
    mark.seconds = row.value(9).toInt();
  }
  mark.marked = S(row.value(10));
  mark.wrong = Positions(row.value(11).toString());
  mark.aim = WeightsOf(row.value(12));
  return mark;
}

}  // namespace

// The path is shown with the platform's own separators.
QString ChineseStoreFault(StoreFault fault, const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  switch (fault) {
    case StoreFault::kCannotOpen:
      return QStringLiteral("打不开批改记录 %1：文件夹不存在、没有写入权限，或这不是数据库文件。")
          .arg(shown);
    case StoreFault::kNotOurs:
      return QStringLiteral("%1 是别的程序的数据库，不是 Tessorin 的批改记录；没有改动它。")
          .arg(shown);
    case StoreFault::kNewer:
      return QStringLiteral("批改记录 %1 是更新版本的 Tessorin 写的，请先更新本程序；没有改动它。")
          .arg(shown);
    case StoreFault::kBusy:
      return QStringLiteral("批改记录 %1 正被另一个窗口长时间占用，请稍后再试。").arg(shown);
  }
  return {};
}

QString EnglishStoreFault(StoreFault fault, const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  switch (fault) {
    case StoreFault::kCannotOpen:
      return QStringLiteral("cannot open the marks database %1: no such folder, no right to "
                            "write, or not a database")
          .arg(shown);
    case StoreFault::kNotOurs:
      return QStringLiteral("%1 is another program's database, not Tessorin's marks; it was left "
                            "as it is")
          .arg(shown);
    case StoreFault::kNewer:
      return QStringLiteral("the marks database %1 was written by a newer Tessorin; update this "
                            "program first (it was left as it is)")
          .arg(shown);
    case StoreFault::kBusy:
      return QStringLiteral("the marks database %1 is held by another window; try again").arg(shown);
  }
  return {};
}

// The folder under the platform's data location is not made here; if it is missing, Open fails
// with kCannotOpen.
QString MarksStore::DefaultPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("tessorin/marks.sqlite"));
}

std::unique_ptr<MarksStore> MarksStore::Open(const QString& path, StoreFault& fault,
                                             QString* detail) {
  // Each store has its own Qt connection name, so two stores in one process never share a
  // connection.
  const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
  std::unique_ptr<MarksStore> store(new MarksStore(connection));
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
  database.setDatabaseName(path);
  database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMilliseconds));
  // When fail returns, `store` goes out of scope and its destructor closes and removes the
  // connection just added.
  const auto fail = [&](StoreFault why, const QString& words) {
    fault = why;
    if (detail != nullptr) {
      *detail = words;
    }
    return nullptr;
  };
  // A folder or a device is never opened as a database.
  const QFileInfo file(path);
  // A path that does not exist yet is allowed: SQLite makes the file on open.
  if (file.exists() && !file.isFile()) {
    return fail(StoreFault::kCannotOpen, QStringLiteral("not a regular file"));
  }
  if (!database.open()) {
    return fail(StoreFault::kCannotOpen, database.lastError().text());
  }
  QString error;
  SchemaState state;
  if (!ReadSchemaState(database, state, error)) {
    // A "locked" error while reading the header means another connection holds the file past the
    // busy timeout.
    return fail(error.contains(QLatin1String("locked")) ? StoreFault::kBusy
                                                        : StoreFault::kCannotOpen,
                error);
  }
  // An empty file may carry any application_id, because nothing is in it yet to belong to another
  // program.
  if (state.applicationId != kMarksApplicationId && !state.empty) {
    return fail(StoreFault::kNotOurs, {});
  }
  if (state.version > kSchemaVersion) {
    return fail(StoreFault::kNewer, {});
  }
  QSqlQuery pragma(database);
  pragma.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
  if (state.version < kSchemaVersion || state.empty) {
    // Read again under the write lock: two windows opening a new file at once migrate it once.
    WriteTransaction transaction(database);
    if (!transaction.Begun()) {
      return fail(StoreFault::kBusy, transaction.Error());
    }
    // The second read decides: a window that migrated first leaves the version current, so this
    // one skips MigrateSchema.
    if (!ReadSchemaState(database, state, error)) {
      return fail(StoreFault::kCannotOpen, error);
    }
    if (state.applicationId != kMarksApplicationId && !state.empty) {
      return fail(StoreFault::kNotOurs, {});
    }
    if (state.version > kSchemaVersion) {
      return fail(StoreFault::kNewer, {});
    }
    if (state.version < kSchemaVersion &&
        !MigrateSchema(database, state.version, kSchemaVersion, error)) {
      return fail(StoreFault::kCannotOpen, error);
    }
    if (!transaction.Commit()) {
      return fail(StoreFault::kCannotOpen, transaction.Error());
    }
  }
  return store;
}

// The inner scope lets go of the QSqlDatabase handle before removeDatabase, which Qt requires so
// that no handle still uses the connection.
MarksStore::~MarksStore() {
  {
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    database.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase MarksStore::Database() const {
  return QSqlDatabase::database(connection_, false);
}

// No row gives nullopt with lastError_ left alone; only a failed query sets it.
std::optional<qint64> MarksStore::RunId(const RunKey& key) const {
  Statement find(Database(),
                 "SELECT r.id FROM runs r JOIN classes c ON c.id = r.class_id"
                 " WHERE c.name = ? AND r.seed = ? AND r.first_set = ? AND r.same_set = ?");
  if (!find.Exec(Q(key.className), qint64(key.seed), qint64(key.firstSet), int(key.sameSet))) {
    lastError_ = find.Error();
    return std::nullopt;
  }
  if (!find.Query().next()) {
    return std::nullopt;
  }
  return find.Query().value(0).toLongLong();
}

// Insert-then-select makes this idempotent. Pupils are unique by class, number and name, so the
// same number under another name is a separate pupil.
std::optional<qint64> MarksStore::EnsurePupil(qint64 classId, int number,
                                              const std::string& name) {
  Statement add(Database(),
                "INSERT INTO pupils (class_id, number, name) VALUES (?, ?, ?)"
                " ON CONFLICT DO NOTHING");
  Statement find(Database(), "SELECT id FROM pupils WHERE class_id = ? AND number = ? AND name = ?");
  if (!add.Exec(classId, number, Q(name)) || !find.Exec(classId, number, Q(name)) ||
      !find.Query().next()) {
    lastError_ = add.Error() + find.Error();
    return std::nullopt;
  }
  return find.Query().value(0).toLongLong();
}

// Cases: a bare run (empty program) for a known key just returns it. A full record for a known
// non-bare run is only checked against its aims and never rewrites the row. Otherwise, when the
// key is new or its row is bare, the class and run are written and the record's sets stored.
std::optional<qint64> MarksStore::EnsureRun(const RunRecord& run) {
  const std::optional<qint64> known = RunId(run.key);
  // A run first known only from a mark (no program, no pupils) takes its record when it comes.
  if (known && (run.program.empty() || !IsBare(*known))) {
    // The same class, 题目编号 and first set, once aimed and once not, are two runs with other
    // problems: marks of one must never be read as marks of the other.
    if (!run.program.empty() && !SameAims(*known, run)) {
      lastError_ = QStringLiteral(
          "这次出题和已记下的一次出题的班级、题目编号和第几套都相同，但题目不同（一次按错题练习）；"
          "没有记下它。");
      return std::nullopt;
    }
    return known;
  }
  // Looks up the class id again after the insert, because ON CONFLICT DO NOTHING gives no new id
  // for a class already kept.
  Statement addClass(Database(), "INSERT INTO classes (name) VALUES (?) ON CONFLICT DO NOTHING");
  Statement findClass(Database(), "SELECT id FROM classes WHERE name = ?");
  if (!addClass.Exec(Q(run.key.className)) || !findClass.Exec(Q(run.key.className)) ||
      !findClass.Query().next()) {
    lastError_ = addClass.Error() + findClass.Error();
    return std::nullopt;
  }
  const qint64 classId = findClass.Query().value(0).toLongLong();
  Statement addRun(Database(),
                   "INSERT INTO runs (class_id, seed, first_set, same_set, first_page, last_page,"
                   " part, class_files, run_date, program) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                   " ON CONFLICT DO UPDATE SET first_page = excluded.first_page,"
                   " last_page = excluded.last_page, part = excluded.part,"
                   " class_files = excluded.class_files, run_date = excluded.run_date,"
                   " program = excluded.program");
  // For a bare row, the upsert replaces the pages, part, file count, date and program with the
  // record's.
  if (!addRun.Exec(classId, qint64(run.key.seed), qint64(run.key.firstSet), int(run.key.sameSet),
                   run.firstPage, run.lastPage, Q(run.part), run.classFiles, Q(run.date),
                   Q(run.program))) {
    lastError_ = addRun.Error();
    return std::nullopt;
  }
  // On the upsert path lastInsertId has no new row to give, so the known id is used.
  const qint64 runId = known ? *known : addRun.Query().lastInsertId().toLongLong();
  // A bare run's sets came from marks, which know nothing of aims: the record's take their place.
  Statement addSet(Database(),
                   "INSERT INTO sets (run_id, pupil_id, set_number, aim, aim_from)"
                   " VALUES (?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET aim = excluded.aim,"
                   " aim_from = excluded.aim_from");
  // A set the bare run took from a mark keeps its set_number; only its aim and aim day are taken
  // from the record.
  for (const RecordPupil& pupil : run.pupils) {
    const auto pupilId = EnsurePupil(classId, pupil.number, pupil.name);
    if (!pupilId ||
        !addSet.Exec(runId, *pupilId, qint64(pupil.set), WeightsText(pupil.aim),
                     pupil.aim ? QVariant(Q(pupil.aim->from)) : QVariant(QMetaType(QMetaType::QString)))) {
      lastError_ += addSet.Error();
      return std::nullopt;
    }
  }
  // Only a run that was bare before has marks whose kinds may be stale; a new run has none.
  if (known && !RekindMarks(*known, run.key.seed)) {
    return std::nullopt;
  }
  return runId;
}

bool MarksStore::RekindMarks(qint64 runId, std::uint32_t seed) {
  // Marks kept before their run's record came took their kinds from what each mark said of its
  // set; the record's aims say which kinds the pages held.
  Statement pages(Database(),
                  "SELECT g.id, g.page, s.set_number, s.aim FROM pages g JOIN sets s"
                  " ON s.run_id = g.run_id AND s.pupil_id = g.pupil_id WHERE g.run_id = ?");
  // Pages without a sets row are left out by the inner join.
  if (!pages.Exec(runId)) {
    lastError_ = pages.Error();
    return false;
  }
  std::vector<std::pair<qint64, PageGroups>> kinds;
  // All rows are gathered before any update, so no UPDATE runs while this SELECT is still being
  // stepped.
  while (pages.Query().next()) {
    const QSqlQuery& page = pages.Query();
    kinds.emplace_back(page.value(0).toLongLong(),
                       GroupsOfPage(seed, static_cast<std::uint64_t>(page.value(2).toLongLong()),
                                    WeightsOf(page.value(3)), page.value(1).toInt()));
  }
  Statement setKind(Database(), "UPDATE marks SET kind = ? WHERE page_id = ? AND position = ?");
  for (const auto& [pageId, groups] : kinds) {
    // An absent page has no marks rows, so its updates change nothing.
    for (int position = 1; position <= kProblemsPerPage; ++position) {
      if (!setKind.Exec(int(KindAt(position, groups)), pageId, position)) {
        lastError_ = setKind.Error();
        return false;
      }
    }
  }
  return true;
}

// Compares aims only for pupil numbers the store already has. For example, a kept NULL aim for
// pupil 3 against an aimed pupil 3 in the record gives false. A failed query also gives false, so
// EnsureRun refuses the record.
bool MarksStore::SameAims(qint64 runId, const RunRecord& run) const {
  Statement find(Database(),
                 "SELECT p.number, s.aim FROM sets s JOIN pupils p ON p.id = s.pupil_id"
                 " WHERE s.run_id = ?");
  if (!find.Exec(runId)) {
    return false;
  }
  std::map<int, std::optional<KindWeights>> kept;
  while (find.Query().next()) {
    kept[find.Query().value(0).toInt()] = WeightsOf(find.Query().value(1));
  }
  for (const RecordPupil& pupil : run.pupils) {
    const auto found = kept.find(pupil.number);
    const std::optional<KindWeights> weights =
        pupil.aim ? std::optional(pupil.aim->weights) : std::nullopt;
    if (found != kept.end() && found->second != weights) {
      return false;
    }
  }
  return true;
}

bool MarksStore::IsBare(qint64 runId) const {
  // A missing row or a failed query reads as not bare.
  Statement find(Database(), "SELECT program = '' FROM runs WHERE id = ?");
  return find.Exec(runId) && find.Query().next() && find.Query().value(0).toBool();
}

bool MarksStore::AddRun(const RunRecord& run) {
  WriteTransaction transaction(Database());
  if (!transaction.Begun()) {
    lastError_ = transaction.Error();
    return false;
  }
  if (!EnsureRun(run)) {
    return false;
  }
  if (!transaction.Commit()) {
    lastError_ = transaction.Error();
    return false;
  }
  return true;
}

// An empty className lists runs of every class. A run whose pupil query fails is still listed,
// with no pupils.
std::vector<RunRecord> MarksStore::Runs(const std::string& className) const {
  std::vector<RunRecord> runs;
  Statement list(Database(),
                 "SELECT r.id, c.name, r.seed, r.first_set, r.same_set, r.first_page, r.last_page,"
                 " r.part, r.class_files, r.run_date, r.program FROM runs r"
                 " JOIN classes c ON c.id = r.class_id WHERE ? = '' OR c.name = ?"
                 " ORDER BY r.run_date, r.id");
  Statement pupils(Database(),
                   "SELECT p.number, p.name, s.set_number, s.aim, s.aim_from FROM sets s"
                   " JOIN pupils p ON p.id = s.pupil_id WHERE s.run_id = ? ORDER BY p.number");
  if (!list.Exec(Q(className), Q(className))) {
    lastError_ = list.Error();
    return runs;
  }
  QSqlQuery& row = list.Query();
  while (row.next()) {
    RunRecord run;
    run.key = {S(row.value(1)), static_cast<std::uint32_t>(row.value(2).toLongLong()),
               static_cast<std::uint64_t>(row.value(3).toLongLong()), row.value(4).toInt() != 0};
    run.firstPage = row.value(5).toInt();
    run.lastPage = row.value(6).toInt();
    run.part = S(row.value(7));
    run.classFiles = row.value(8).toInt();
    run.date = S(row.value(9));
    run.program = S(row.value(10));
    if (pupils.Exec(row.value(0).toLongLong())) {
      while (pupils.Query().next()) {
        const QSqlQuery& pupil = pupils.Query();
        std::optional<SetAim> aim;
        if (const auto weights = WeightsOf(pupil.value(3))) {
          aim = SetAim{*weights, S(pupil.value(4))};
        }
        run.pupils.push_back({pupil.value(0).toInt(), S(pupil.value(1)),
                              static_cast<std::uint64_t>(pupil.value(2).toLongLong()),
                              std::move(aim)});
      }
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

// Only classes with at least one run are listed; a failed query gives an empty list.
std::vector<std::string> MarksStore::Classes() const {
  std::vector<std::string> classes;
  QSqlQuery query(Database());
  if (query.exec(QStringLiteral(
          "SELECT DISTINCT c.name FROM classes c JOIN runs r ON r.class_id = c.id ORDER BY c.name"))) {
    while (query.next()) {
      classes.push_back(S(query.value(0)));
    }
  }
  return classes;
}

bool MarksStore::WriteMark(const PageMark& mark) {
  // The bare run has an empty program, so EnsureRun either returns the known run or adds a bare
  // one without touching a record already kept.
  RunRecord bare;  // a mark of a run never kept brings what the mark itself says of it
  bare.key = mark.run;
  bare.firstPage = 1;
  bare.lastPage = kPagesPerSet;
  // The run's date is the first ten characters of the mark's time.
  bare.date = mark.marked.substr(0, 10);
  const auto runId = EnsureRun(bare);
  if (!runId) {
    return false;
  }
  Statement findClass(Database(), "SELECT class_id FROM runs WHERE id = ?");
  if (!findClass.Exec(*runId) || !findClass.Query().next()) {
    lastError_ = findClass.Error();
    return false;
  }
  const auto pupilId = EnsurePupil(findClass.Query().value(0).toLongLong(), mark.pupil, mark.name);
  if (!pupilId) {
    return false;
  }
  // DO NOTHING keeps a set number already known, whether from the record or from an earlier mark.
  Statement addSet(Database(),
                   "INSERT INTO sets (run_id, pupil_id, set_number) VALUES (?, ?, ?)"
                   " ON CONFLICT DO NOTHING");
  // Deleting first replaces an earlier mark of the page. With foreign keys on, its marks and times
  // rows go with it, and the new page gets a new id.
  Statement drop(Database(), "DELETE FROM pages WHERE run_id = ? AND pupil_id = ? AND page = ?");
  Statement addPage(Database(),
                    "INSERT INTO pages (run_id, pupil_id, page, absent, marked_at)"
                    " VALUES (?, ?, ?, ?, ?)");
  if (!addSet.Exec(*runId, *pupilId, qint64(mark.set)) ||
      !drop.Exec(*runId, *pupilId, mark.page) ||
      !addPage.Exec(*runId, *pupilId, mark.page, int(mark.absent), Q(mark.marked))) {
    lastError_ = addSet.Error() + drop.Error() + addPage.Error();
    return false;
  }
  const qint64 pageId = addPage.Query().lastInsertId().toLongLong();
  // The kinds of the set as its run's record keeps it, else as the mark says.
  Statement findAim(Database(), "SELECT aim FROM sets WHERE run_id = ? AND pupil_id = ?");
  std::optional<KindWeights> aim = mark.aim;
  // A NULL aim in the sets table leaves the mark's own aim in use.
  if (findAim.Exec(*runId, *pupilId) && findAim.Query().next() &&
      !findAim.Query().value(0).isNull()) {
    aim = WeightsOf(findAim.Query().value(0));
  }
  const PageGroups groups = GroupsOfPage(mark.run.seed, mark.set, aim, mark.page);
  // An absent page stores only its pages row, with no marks.
  if (!mark.absent) {
    Statement addMark(Database(),
                      "INSERT INTO marks (page_id, position, kind, wrong) VALUES (?, ?, ?, ?)");
    for (int position = 1; position <= kProblemsPerPage; ++position) {
      const bool wrong = std::binary_search(mark.wrong.begin(), mark.wrong.end(), position);
      if (!addMark.Exec(pageId, position, int(KindAt(position, groups)), int(wrong))) {
        lastError_ = addMark.Error();
        return false;
      }
    }
  }
  if (mark.seconds) {
    Statement addTime(Database(), "INSERT INTO times (page_id, seconds) VALUES (?, ?)");
    if (!addTime.Exec(pageId, *mark.seconds)) {
      lastError_ = addTime.Error();
      return false;
    }
  }
  return true;
}

// An error inside WriteMark returns with the transaction rolled back by its destructor.
bool MarksStore::SaveMark(const PageMark& mark) {
  WriteTransaction transaction(Database());
  if (!transaction.Begun()) {
    lastError_ = transaction.Error();
    return false;
  }
  if (!WriteMark(mark)) {
    return false;
  }
  if (!transaction.Commit()) {
    lastError_ = transaction.Error();
    return false;
  }
  return true;
}

std::optional<PageMark> MarksStore::MarkAt(const MarkPlace& place) const {
  Statement find(Database(), (std::string(kMarkColumns) +
                              "WHERE c.name = ? AND r.seed = ? AND r.first_set = ? AND"
                              " r.same_set = ? AND p.number = ? AND p.name = ? AND g.page = ?")
                                 .c_str());
  if (!find.Exec(Q(place.run.className), qint64(place.run.seed), qint64(place.run.firstSet),
                 int(place.run.sameSet), place.pupil, Q(place.name), place.page)) {
    lastError_ = find.Error();
    return std::nullopt;
  }
  if (!find.Query().next()) {
    return std::nullopt;
  }
  return MarkOfRow(find.Query());
}

std::vector<PageMark> MarksStore::ClassMarks(const std::string& className) const {
  std::vector<PageMark> marks;
  Statement list(Database(), (std::string(kMarkColumns) +
                              "WHERE ? = '' OR c.name = ?"
                              " ORDER BY r.run_date, r.id, g.page, p.number, p.name")
                                 .c_str());
  if (!list.Exec(Q(className), Q(className))) {
    lastError_ = list.Error();
    return marks;
  }
  while (list.Query().next()) {
    marks.push_back(MarkOfRow(list.Query()));
  }
  return marks;
}

// Runs go first, so each mark's run already has its record, and its aims, when the mark is
// written. Any failure returns nullopt and rolls back the whole import.
std::optional<MergeCount> MarksStore::Import(const MarksFile& file) {
  WriteTransaction transaction(Database());
  if (!transaction.Begun()) {
    lastError_ = transaction.Error();
    return std::nullopt;
  }
  for (const RunRecord& run : file.runs) {
    if (!EnsureRun(run)) {
      return std::nullopt;
    }
  }
  MergeCount count;
  for (const PageMark& mark : file.marks) {
    // Runs inside the open transaction, so a later duplicate in the file is compared with the one
    // just written.
    const std::optional<PageMark> own = MarkAt(PlaceOf(mark));
    // Mark times are compared as text, and on a tie the stored mark stays.
    if (own && own->marked >= mark.marked) {
      ++count.kept;
      continue;
    }
    if (!WriteMark(mark)) {
      return std::nullopt;
    }
    ++(own ? count.replaced : count.added);
  }
  if (!transaction.Commit()) {
    lastError_ = transaction.Error();
    return std::nullopt;
  }
  return count;
}

// An empty className exports every class's runs and marks.
MarksFile MarksStore::Export(const std::string& className) const {
  return {Runs(className), ClassMarks(className)};
}

}  // namespace tessorin::marks
