#pragma once

namespace tessorin::cli {

/// Which of the standard streams the program was started without.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

/// Holds each closed standard descriptor (0, 1, 2) open on /dev/null, so that nothing the
/// program opens later, the toolkit's own files included, takes its number and receives the
/// sheets by mistake. Call first thing in main; says which were closed.
ClosedStreams HoldClosedStandardStreams() noexcept;

}  // namespace tessorin::cli
