#pragma once

#include <string>

namespace tessorin::folder {

/// Opens a new temporary file of its own in `folder` for writing: .tessorin-PID-TID-N.part,
/// made exclusively, so no two threads or processes ever share one. Returns the descriptor and
/// its path in `path`, or -1 with errno set.
[[nodiscard]] int OpenOwnTemporary(const std::string& folder, std::string& path);

/// Removes the temporary files in `folder` whose process has ended (a killed run's); those of a
/// process still running are left alone.
void RemoveDeadTemporaries(const std::string& folder);

/// Whether process `process` still runs (or cannot be told apart from one that does).
[[nodiscard]] bool ProcessRuns(long process);

}  // namespace tessorin::folder
