#pragma once

// Files a test writes for a program to read, and reads back from it.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tessorin::testing {

/// Writes `bytes` to `path` whole, replacing what was there; false if it could not.
[[nodiscard]] inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// What `path` holds, or nothing when it cannot be read.
[[nodiscard]] inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tessorin::testing
