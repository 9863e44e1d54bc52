#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "marks/rules/marks_file.h"

namespace tessorin::marks {

/// Why the marks database was not opened. It is never overwritten for any of these.
enum class StoreFault {
  kCannotOpen,  // no such folder, no right to write, a disk error, or not a database at all
  kNotOurs,     // a database of some other program
  kNewer,       // written by a newer Tessorin
  kBusy,        // another window held it past the wait
};

/// The fault as a teacher reads it, naming the file.
[[nodiscard]] QString ChineseStoreFault(StoreFault fault, const QString& path);
[[nodiscard]] QString EnglishStoreFault(StoreFault fault, const QString& path);

/// The marks of every class, kept in one SQLite file. Several windows and commands may hold the
/// same file at once: each save is one transaction, and a writer waits for another's to end.
class MarksStore {
public:
  /// The file in the user's data folder that the marks window opens unless told another.
  [[nodiscard]] static QString DefaultPath();

  /// Opens, making when missing, the database at `path`, bringing an older one up to date. On
  /// failure returns nothing, with the fault and the database's own words in `detail`.
  [[nodiscard]] static std::unique_ptr<MarksStore> Open(const QString& path, StoreFault& fault,
                                                        QString* detail = nullptr);
  ~MarksStore();
  MarksStore(const MarksStore&) = delete;
  MarksStore& operator=(const MarksStore&) = delete;

  /// The schema version this program writes; a database past it is refused.
  static constexpr int kSchemaVersion = 2;

  /// Keeps a run, its class and pupils (once: a run already kept is left as it is).
  [[nodiscard]] bool AddRun(const RunRecord& run);
  /// Every run kept, of one class or (empty) of all, the oldest first.
  [[nodiscard]] std::vector<RunRecord> Runs(const std::string& className = {}) const;
  /// The classes that have runs, in name order.
  [[nodiscard]] std::vector<std::string> Classes() const;

  /// Keeps `mark` in place of any earlier mark at its place, its run kept first if new.
  [[nodiscard]] bool SaveMark(const PageMark& mark);
  /// The mark at a place, when there is one.
  [[nodiscard]] std::optional<PageMark> MarkAt(const MarkPlace& place) const;
  /// Every mark of a class, in the order the pages were set: runs by date, then page, then
  /// pupil.
  [[nodiscard]] std::vector<PageMark> ClassMarks(const std::string& className) const;

  /// Merges a marks file: its runs added, and at each place the later mark kept.
  [[nodiscard]] std::optional<MergeCount> Import(const MarksFile& file);
  /// The runs and marks of a class, or (empty) of all, as a marks file.
  [[nodiscard]] MarksFile Export(const std::string& className = {}) const;

  /// What went wrong in the last call that failed, in the database's words.
  [[nodiscard]] QString LastError() const { return lastError_; }

private:
  explicit MarksStore(QString connection) : connection_(std::move(connection)) {}
  [[nodiscard]] QSqlDatabase Database() const;
  [[nodiscard]] std::optional<qint64> RunId(const RunKey& key) const;
  [[nodiscard]] std::optional<qint64> EnsureRun(const RunRecord& run);
  [[nodiscard]] bool IsBare(qint64 runId) const;
  [[nodiscard]] bool SameAims(qint64 runId, const RunRecord& run) const;
  [[nodiscard]] bool RekindMarks(qint64 runId, std::uint32_t seed);
  [[nodiscard]] std::optional<qint64> EnsurePupil(qint64 classId, int number,
                                                  const std::string& name);
  [[nodiscard]] bool WriteMark(const PageMark& mark);
  QString connection_;
  mutable QString lastError_;
};

}  // namespace tessorin::marks
