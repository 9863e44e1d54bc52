#pragma once

#include <string>
#include <string_view>

namespace tessorin::folder {

/// Why a run cannot write into its folder, as the teacher should hear it: what the folder is or
/// lacks, never a guess about another writer.
enum class FaultKind {
  Missing,            // the folder, or a folder on its path, is not there
  NotAFolder,         // a file where the folder should be
  ReadOnly,           // on a read-only file system (a locked stick, a read-only mount)
  PermissionDenied,   // the folder may not be written by this user
  NoSpace,            // the disk or the user's quota is full
  PlantedLock,        // something other than a regular file holds the lock file's name
  Held,               // another writer holds the folder now
  AppearedMeanwhile,  // a file of the run's name appeared while the run was written
  Other,              // any other system error, said as the system says it
};

/// What stands at the lock file's name instead of a regular file.
enum class Planted { Folder, SymbolicLink, Special };

struct Fault {
  FaultKind kind = FaultKind::Other;
  int number = 0;  // the errno value behind it, when there is one
  Planted planted = Planted::Special;
  std::string holder;      // for Held: the program that holds the folder, when it said so
  long holderProcess = 0;  // and its process
  std::string file;        // the file it concerns, when it is one of the run's (UTF-8 for showing)
};

/// The fault an errno value from writing into a folder means.
[[nodiscard]] Fault FaultFromErrno(int number);

/// One line for the terminal, in English; `folder` is the folder as the user typed it, shown.
[[nodiscard]] std::string EnglishText(const Fault& fault, std::string_view folder);

/// One line for the window, in Chinese.
[[nodiscard]] std::string ChineseText(const Fault& fault, std::string_view folder);

/// The name of the lock file every writer takes in a folder.
inline constexpr std::string_view kLockName = ".tessorin-sheets.lock";

}  // namespace tessorin::folder
