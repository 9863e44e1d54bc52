#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdio>

namespace tessorin::cli {

/// Writes bytes to a stream and remembers the first failure, so one check at the end suffices.
class OutputStream {
public:
  /// Takes a stream such as stdout; a closed pipe then shows as a failed write, not a signal.
  explicit OutputStream(std::FILE* stream);

  /// Appends bytes; after a failure it writes nothing more.
  void Write(QByteArrayView bytes);

  /// Flushes; true when every byte reached the stream.
  [[nodiscard]] bool Finish();

  /// The reader closed its end early (`| head`): not an error worth a message.
  [[nodiscard]] bool ReaderLeft() const noexcept;

  /// What went wrong, for a one-line message.
  [[nodiscard]] QString ErrorText() const;

private:
  std::FILE* stream_;
  int error_ = 0;
};

}  // namespace tessorin::cli
