#pragma once

#include <QByteArray>
#include <QString>

namespace tessorin::paper {

/// Writes `bytes` to `target`: "-" is standard output; an existing target that is not a
/// regular file (a pipe, a device, /dev/stdout) is written in place and never replaced; a
/// regular file is written under a temporary name and renamed when complete, so a failure
/// leaves it as it was. A symbolic link is followed, never replaced. On failure returns false
/// and says why in `error`.
[[nodiscard]] bool WriteToTarget(const QString& target, const QByteArray& bytes, QString& error);

}  // namespace tessorin::paper
