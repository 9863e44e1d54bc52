#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "folder_fault.h"

namespace tessorin::folder {

/// A run's files, written aside in a hidden staging folder inside the chosen folder and moved in
/// only when all are done: the folder ends as it was before the run, or complete, whatever
/// happens, a kill included. Used only while the folder's FolderLock is held.
///
/// Moving in, the run first lists its own names in the staging folder and then the folder's
/// list-to-be (kManifestName): while that list is still in the staging folder, the run has not
/// committed, and whoever finds it there (the run itself on a failure, the next run after a
/// kill) takes the new files out and puts the earlier ones back. Its move into the folder is the
/// moment the run is complete.
class StagedRun {
public:
  /// Makes the staging folder in `folder`; nothing, with why in `fault`, when it cannot.
  [[nodiscard]] static std::unique_ptr<StagedRun> Open(const std::string& folder, Fault& fault);
  StagedRun(const StagedRun&) = delete;
  StagedRun& operator=(const StagedRun&) = delete;
  /// A run that never committed takes its staging folder away, and every file in it.
  ~StagedRun();

  /// Where the run writes its file `name` before it goes in.
  [[nodiscard]] std::string Path(std::string_view name) const;
  [[nodiscard]] const std::string& Staging() const { return staging_; }

  /// Moves the staged files `names` into the folder. With `replace`, the earlier files
  /// (EarlierFiles) are taken away first; without it, a file already at one of the names makes
  /// the move fail. All or nothing: on failure the folder is put back as it was, and `fault`
  /// says why, naming the file.
  [[nodiscard]] bool Commit(const std::vector<std::string>& names, bool replace, Fault& fault);

private:
  StagedRun(std::string folder, std::string staging)
      : folder_(std::move(folder)), staging_(std::move(staging)) {}
  std::string folder_;
  std::string staging_;
  bool committed_ = false;
};

/// What a replacing run into `folder` would take away: the files the folder's list names that
/// are still there, and any file at one of the run's own `names`. Nothing else, however much it
/// looks like a pupil's PDF.
[[nodiscard]] std::vector<std::string> EarlierFiles(const std::string& folder,
                                                    const std::vector<std::string>& names);

/// Puts `folder` back in order after runs that died there, before anything looks at it: an
/// uncommitted run's new files out and the earlier files it set aside back in, a committed
/// run's leftovers away, and the temporary files of ended processes removed. Call it holding
/// the folder's lock. Staging folders of processes that still run are left alone.
void RecoverDeadRuns(const std::string& folder);

}  // namespace tessorin::folder
