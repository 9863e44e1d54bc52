#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;
class QTemporaryDir;

/// Where a run of PDFs is written aside before it goes into the chosen folder, and how it goes
/// in: all of its files or none, and no file of the folder replaced unless the teacher agreed.
class RunFolder {
public:
  RunFolder();
  /// Makes `folder` when missing (removed again, empty, if the run never commits) and a hidden
  /// staging folder in it, held for as long as this object lives, after
  /// removing those of runs that were killed (any nobody holds). False, with a Chinese reason
  /// in `error`, when it cannot.
  [[nodiscard]] bool Open(const QString& folder, QString& error);
  ~RunFolder();

  /// The staging folder's path for a file of the run.
  [[nodiscard]] QString Staged(const QString& name) const;

  /// Writes `bytes` as the staged file `name`; false with the errno value in `number`.
  [[nodiscard]] bool Write(const QString& name, const QByteArray& bytes, int& number) const;

  /// Moves the staged files `names` into the folder. With `replace`, the PDFs an earlier run
  /// left (NN-name.pdf and the class files) are taken away first, so no stale pupil stays;
  /// without it, a file already there (or one that appeared meanwhile) makes the move fail.
  /// All or nothing: on failure the folder is put back as it was and `error` says why.
  [[nodiscard]] bool Commit(const QStringList& names, bool replace, QString& error);

  /// The PDFs an earlier run left in `folder`.
  [[nodiscard]] static QStringList EarlierRunFiles(const QString& folder);

private:
  QString folder_;
  bool madeFolder_ = false;  // the run made the folder, so a run that puts nothing in removes it
  bool committed_ = false;
  std::unique_ptr<QTemporaryDir> staging_;
  std::unique_ptr<QLockFile> hold_;
};
