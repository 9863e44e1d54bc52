#pragma once

// Reads a FIFO the way a pipe's reader would, with a deadline: a program that never opens it,
// or replaces it with a file, fails the test instead of hanging it.

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace tessorin::testing {

/// Everything written to the FIFO at `path` until its writer closes it; nothing when no writer
/// has finished within `limit`.
inline std::optional<QByteArray> ReadFifo(const QString& path, std::chrono::milliseconds limit) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QByteArray received;
  bool writerSeen = false;
  char buffer[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      received.append(buffer, got);
      writerSeen = true;
    } else if (got == 0 && writerSeen) {
      ::close(fd);
      return received;  // the writer closed its end
    } else {
      // No writer yet (0), or one that has not written (EAGAIN).
      writerSeen = writerSeen || (got < 0 && errno == EAGAIN);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ::close(fd);
  return std::nullopt;
}

}  // namespace tessorin::testing
