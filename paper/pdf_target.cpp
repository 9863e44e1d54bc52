#include "pdf_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace tessorin::paper {
namespace {

QString SystemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

bool WriteAll(int fd, const QByteArray& bytes, QString& error) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      error = SystemError(written < 0 ? errno : EIO);
      return false;
    }
    done += written;
  }
  return true;
}

bool WriteInPlace(const QString& path, const QByteArray& bytes, QString& error) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = SystemError(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes, error);
  if (::close(fd) != 0 && written) {
    error = SystemError(errno);
    return false;
  }
  return written;
}

bool WriteAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool WriteToTarget(const QString& target, const QByteArray& bytes, QString& error) {
  if (target == u"-") {
    return WriteAll(STDOUT_FILENO, bytes, error);
  }
  struct stat status {};
  if (::stat(QFile::encodeName(target).constData(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = QStringLiteral("it is a folder");
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      return WriteInPlace(target, bytes, error);
    }
    const QFileInfo info(target);
    if (info.isSymLink()) {
      return WriteAtomically(info.canonicalFilePath(), bytes, error);
    }
  }
  return WriteAtomically(target, bytes, error);
}

}  // namespace tessorin::paper
