#include "run_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <vector>

#include "paper/pdf_target.h"
#include "system_words.h"

namespace {

const QString kStagingPrefix = QStringLiteral(".tessorin-run-");
const QString kHoldName = QStringLiteral("held.lock");

// Staging folders of runs that were killed: nobody holds their lock any more.
void RemoveLeftovers(const QDir& folder) {
  for (const QString& name : folder.entryList({kStagingPrefix + u'*'},
                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    QDir leftover(folder.filePath(name));
    QLockFile hold(leftover.filePath(kHoldName));
    hold.setStaleLockTime(0);
    if (leftover.exists(kHoldName) && hold.tryLock(0)) {
      hold.unlock();
      leftover.removeRecursively();
    }
  }
}

// link(2) then unlink: a file already at `to` stays and the move fails with EEXIST.
int MoveExclusively(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  if (::link(source.constData(), QFile::encodeName(to).constData()) != 0) {
    return errno;
  }
  ::unlink(source.constData());
  return 0;
}

}  // namespace

RunFolder::RunFolder() = default;
RunFolder::~RunFolder() {
  hold_.reset();
  staging_.reset();
  if (madeFolder_ && !committed_) {
    QDir().rmdir(folder_);  // a folder this run made and filled with nothing goes too
  }
}

bool RunFolder::Open(const QString& folder, QString& error) {
  folder_ = folder;
  madeFolder_ = !QFileInfo::exists(folder);
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("无法创建文件夹 %1：%2")
                .arg(QDir::toNativeSeparators(folder), WhyNoFolder(folder, errno));
    return false;
  }
  RemoveLeftovers(QDir(folder));
  staging_ = std::make_unique<QTemporaryDir>(QDir(folder).filePath(kStagingPrefix + "XXXXXX"));
  if (!staging_->isValid()) {
    error = QStringLiteral("无法写入文件夹 %1：%2")
                .arg(QDir::toNativeSeparators(folder), ChineseSystemError(errno));
    staging_.reset();
    return false;
  }
  hold_ = std::make_unique<QLockFile>(QDir(staging_->path()).filePath(kHoldName));
  hold_->tryLock(0);
  return true;
}

QString RunFolder::Staged(const QString& name) const {
  return QDir(staging_->path()).filePath(name);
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

QStringList RunFolder::EarlierRunFiles(const QString& folder) {
  static const QRegularExpression kRunFile(
      QStringLiteral("^([0-9]{2,}-.+|全班题目(-[0-9]+)?|全班答案(-[0-9]+)?)\\.pdf$"));
  QStringList earlier;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
    if (kRunFile.match(name).hasMatch()) {
      earlier << name;
    }
  }
  return earlier;
}

bool RunFolder::Commit(const QStringList& names, bool replace, QString& error) {
  const QDir folder(folder_);
  const QDir staging(staging_->path());
  // The earlier run's files wait in the staging folder until the new ones are all in.
  const QString kept = QStringLiteral("earlier");
  std::vector<QString> setAside;
  std::vector<QString> placed;
  int number = 0;
  QString failedName;
  if (replace) {
    if (!staging.mkdir(kept)) {
      number = errno;
    }
    for (const QString& name : EarlierRunFiles(folder_)) {
      if (number != 0) {
        break;
      }
      if (::rename(QFile::encodeName(folder.filePath(name)).constData(),
                   QFile::encodeName(staging.filePath(kept + u'/' + name)).constData()) != 0) {
        number = errno;
        failedName = name;
        break;
      }
      setAside.push_back(name);
    }
  }
  for (const QString& name : names) {
    if (number != 0) {
      break;
    }
    number = MoveExclusively(staging.filePath(name), folder.filePath(name));
    if (number != 0) {
      failedName = name;
      break;
    }
    placed.push_back(name);
  }
  if (number == 0) {
    committed_ = true;
    return true;  // the earlier files go with the staging folder
  }
  // Back as it was: the new files out, the earlier ones in.
  for (const QString& name : placed) {
    QFile::remove(folder.filePath(name));
  }
  for (const QString& name : setAside) {
    ::rename(QFile::encodeName(staging.filePath(kept + u'/' + name)).constData(),
             QFile::encodeName(folder.filePath(name)).constData());
  }
  error =
      number == EEXIST
          ? QStringLiteral("%1 在生成时出现在文件夹里，没有替换它；文件夹保持原样").arg(failedName)
          : QStringLiteral("无法把 %1 放进文件夹（%2）；文件夹保持原样")
                .arg(failedName, ChineseSystemError(number));
  return false;
}
