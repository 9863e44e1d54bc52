#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "paper/folder/folder_lock.h"

namespace tessorin::folder {
class StagedRun;
}

/// The window's hold on the folder a run of PDFs goes into: the folder's lock, shared with
/// tessorin-sheets, from the first look until every file is in; the run written aside and moved
/// in all or nothing; and no file of the folder replaced unless the teacher agreed.
class RunFolder {
public:
  enum class Taken { Yes, Busy, Failed };

  RunFolder();
  /// Lets the folder go. A run that never committed leaves the folder as it was, and a folder
  /// this object made and nothing went into is removed again.
  ~RunFolder();

  /// Makes `folder` when missing, takes its lock and puts right any run killed there. Busy when
  /// another writer holds it, Failed when it cannot be written; either with a Chinese reason in
  /// `message`.
  [[nodiscard]] Taken Take(const QString& folder, QString& message);

  /// What replacing would take away: the PDFs an earlier run listed as its own and any file at
  /// one of `names`.
  [[nodiscard]] QStringList EarlierFiles(const QStringList& names) const;

  /// Makes the hidden staging folder the run writes into; false with a Chinese reason.
  [[nodiscard]] bool Stage(QString& error);

  /// The staging folder's path for a file of the run.
  [[nodiscard]] QString Staged(const QString& name) const;

  /// Writes `bytes` as the staged file `name`; false with the errno value in `number`.
  [[nodiscard]] bool Write(const QString& name, const QByteArray& bytes, int& number) const;

  /// Moves the staged files `names` into the folder, replacing the earlier files when `replace`.
  /// All or nothing: on failure the folder is put back as it was and `error` says why.
  [[nodiscard]] bool Commit(const QStringList& names, bool replace, QString& error);

private:
  [[nodiscard]] QString Said(const tessorin::folder::Fault& fault) const;

  QString folder_;
  std::string path_;
  bool madeFolder_ = false;  // the run made the folder, so a run that puts nothing in removes it
  bool committed_ = false;
  std::optional<tessorin::folder::FolderLock> lock_;
  std::unique_ptr<tessorin::folder::StagedRun> staged_;
};
