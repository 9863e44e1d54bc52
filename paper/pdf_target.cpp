#include "pdf_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace tessorin::paper {
namespace {

bool WriteAll(int fd, const QByteArray& bytes, QString& error) {
  if (const int number = WriteAllBytes(fd, bytes)) {
    error = SystemError(number);
    return false;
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

// A file of its own beside `path`, made exclusively; -1 when none can be made.
int OpenBeside(const QString& path, QByteArray& name, QString& error) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/.tessorin-" + QByteArray::number(::getpid()) + '-' +
           QByteArray::number(attempt) + ".part";
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) {
        error = SystemError(errno);
      }
      return fd;
    }
  }
  error = SystemError(EEXIST);
  return -1;
}

}  // namespace

QString SystemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

int WriteAllBytes(int fd, const QByteArray& bytes) noexcept {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return written < 0 ? errno : EIO;
    }
    done += written;
  }
  return 0;
}

bool WriteNewFile(const QString& path, const QByteArray& bytes, bool replace, QString& error) {
  return WriteNewFileWith(
      path, replace, [&bytes](int fd, QString& why) { return WriteAll(fd, bytes, why); }, error);
}

bool WriteNewFileWith(const QString& path, bool replace, const FileWriter& write, QString& error) {
  QByteArray temporary;
  const int fd = OpenBeside(path, temporary, error);
  if (fd < 0) {
    return false;  // never written in place instead: a failure must leave the old file whole
  }
  const QByteArray target = QFile::encodeName(path);
  struct stat old {};
  if (replace && ::stat(target.constData(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);  // a replaced file keeps who may read it
  }
  bool done = write(fd, error);
  if (::close(fd) != 0 && done) {
    error = SystemError(errno);
    done = false;
  }
  if (done) {
    // rename replaces whatever is there, a link itself rather than what it points to; link
    // fails when anything is there.
    const int placed = replace ? ::rename(temporary.constData(), target.constData())
                               : ::link(temporary.constData(), target.constData());
    if (placed != 0) {
      error = errno == EEXIST
                  ? QStringLiteral("it appeared while the PDFs were written; left as it is")
                  : SystemError(errno);
      done = false;
    }
  }
  ::unlink(temporary.constData());  // after a rename there is nothing left to remove
  return done;
}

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
      return WriteNewFile(info.canonicalFilePath(), bytes, true, error);
    }
  }
  return WriteNewFile(target, bytes, true, error);
}

}  // namespace tessorin::paper
