#include "run_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <vector>

#include "paper/folder/make_folder.h"
#include "paper/folder/staged_run.h"
#include "paper/pdf_target.h"

namespace {

std::vector<std::string> Encoded(const QStringList& names) {
  std::vector<std::string> encoded;
  for (const QString& name : names) {
    encoded.push_back(QFile::encodeName(name).toStdString());
  }
  return encoded;
}

}  // namespace

RunFolder::RunFolder() = default;

RunFolder::~RunFolder() {
  staged_.reset();
  if (lock_ && madeFolder_ && !committed_) {
    // Emptied of the lock file while it is still held, then removed if nothing else came in.
    ::unlink((path_ + '/' + std::string(tessorin::folder::kLockName)).c_str());
    QDir().rmdir(folder_);
  }
  lock_.reset();
}

QString RunFolder::Said(const tessorin::folder::Fault& fault) const {
  tessorin::folder::Fault shown = fault;
  shown.file = QFile::decodeName(fault.file.c_str()).toStdString();
  return QString::fromStdString(
      tessorin::folder::ChineseText(shown, QDir::toNativeSeparators(folder_).toStdString()));
}

RunFolder::Taken RunFolder::Take(const QString& folder, QString& message) {
  folder_ = folder;
  path_ = QFile::encodeName(QDir(folder).absolutePath()).toStdString();
  tessorin::folder::Fault fault;
  if (!madeFolder_) {
    madeFolder_ = !QFileInfo::exists(folder);
  }
  if (!tessorin::folder::MakeFolder(path_, fault)) {
    message = Said(fault);
    return Taken::Failed;
  }
  lock_ = tessorin::folder::FolderLock::Take(path_, "tessorin-print", fault);
  if (!lock_) {
    message = Said(fault);
    return fault.kind == tessorin::folder::FaultKind::Held ? Taken::Busy : Taken::Failed;
  }
  tessorin::folder::RecoverDeadRuns(path_);
  return Taken::Yes;
}

QStringList RunFolder::EarlierFiles(const QStringList& names) const {
  QStringList earlier;
  for (const std::string& name : tessorin::folder::EarlierFiles(path_, Encoded(names))) {
    earlier << QFile::decodeName(name.c_str());
  }
  return earlier;
}

bool RunFolder::Stage(QString& error) {
  tessorin::folder::Fault fault;
  staged_ = tessorin::folder::StagedRun::Open(path_, fault);
  if (!staged_) {
    error = Said(fault);
    return false;
  }
  return true;
}

QString RunFolder::Staged(const QString& name) const {
  return QFile::decodeName(staged_->Path(QFile::encodeName(name).toStdString()).c_str());
}

bool RunFolder::Write(const QString& name, const QByteArray& bytes, int& number) const {
  const int fd = ::open(QFile::encodeName(Staged(name)).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    number = errno;
    return false;
  }
  number = tessorin::paper::WriteAllBytes(fd, bytes);
  if (::close(fd) != 0 && number == 0) {
    number = errno;
  }
  return number == 0;
}

bool RunFolder::Commit(const QStringList& names, bool replace, QString& error) {
  tessorin::folder::Fault fault;
  if (!staged_->Commit(Encoded(names), replace, fault)) {
    error = Said(fault);
    return false;
  }
  committed_ = true;
  return true;
}
