// Putting a run's files into a folder, in this process: the lock every writer takes and what
// stands in its place, a replace that takes away exactly what earlier runs listed, a commit
// that fails halfway and puts the folder back, leftovers of ended processes, and the same on
// FAT and exFAT sticks, which refuse hard links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "paper/folder/folder_lock.h"
#include "paper/folder/move_without_replacing.h"
#include "paper/folder/run_manifest.h"
#include "paper/folder/staged_run.h"
#include "support/usb_stick.h"

namespace {

namespace fs = std::filesystem;
using tessorin::folder::EarlierFiles;
using tessorin::folder::Fault;
using tessorin::folder::FaultKind;
using tessorin::folder::FolderLock;
using tessorin::folder::Planted;
using tessorin::folder::StagedRun;

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Every entry of a folder with its bytes ("<folder>" for a folder), hidden ones too.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    contents[entry.path().filename().string()] =
        entry.is_directory() ? "<folder>" : Read(entry.path());
  }
  return contents;
}

// A process id nobody has any more: a child's, after it has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  return child;
}

class RunFolder : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/run-folder-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_ / "out";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A run of `files` (name and bytes) staged and committed into `folder`.
  bool Commit(const fs::path& folder, const std::map<std::string, std::string>& files, bool replace,
              Fault& fault) {
    const auto run = StagedRun::Open(folder, fault);
    if (!run) {
      return false;
    }
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
      Write(run->Path(name), bytes);
      names.push_back(name);
    }
    return run->Commit(names, replace, fault);
  }

  fs::path root_;
  fs::path folder_;
};

TEST_F(RunFolder, AnythingButARegularFileAtTheLockIsSaidAsWhatItIs) {
  struct Case {
    const char* what;
    Planted planted;
  };
  for (const Case& plant : {Case{"folder", Planted::Folder}, Case{"link", Planted::SymbolicLink},
                            Case{"dangling link", Planted::SymbolicLink},
                            Case{"fifo", Planted::Special}, Case{"device", Planted::Special}}) {
    SCOPED_TRACE(plant.what);
    const fs::path lock = folder_ / tessorin::folder::kLockName;
    const std::string kind = plant.what;
    if (kind == "folder") {
      fs::create_directory(lock);
    } else if (kind == "link") {
      Write(root_ / "elsewhere", "kept");
      fs::create_symlink(root_ / "elsewhere", lock);
    } else if (kind == "dangling link") {
      fs::create_symlink(root_ / "nowhere", lock);
    } else if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    } else if (::mknod(lock.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
      continue;  // a private device node needs root
    }
    const auto before = Contents(root_);
    Fault fault;
    EXPECT_FALSE(FolderLock::Take(folder_, "tessorin-sheets", fault));
    EXPECT_EQ(fault.kind, FaultKind::PlantedLock);
    EXPECT_EQ(fault.planted, plant.planted);
    EXPECT_NE(tessorin::folder::EnglishText(fault, "out").find("remove it"), std::string::npos);
    EXPECT_EQ(Contents(root_), before);  // nothing opened, made or followed
    fs::remove(lock);
    EXPECT_TRUE(FolderLock::Take(folder_, "tessorin-sheets", fault)) << "taken once it is gone";
    fs::remove(lock);
  }
}

TEST_F(RunFolder, ASecondWriterIsToldWhoHoldsTheFolderUntilItLetsGo) {
  Fault fault;
  {
    const auto first = FolderLock::Take(folder_, "tessorin-print", fault);
    ASSERT_TRUE(first);
    EXPECT_FALSE(FolderLock::Take(folder_, "tessorin-sheets", fault));
    EXPECT_EQ(fault.kind, FaultKind::Held);
    EXPECT_EQ(fault.holder, "tessorin-print");
    EXPECT_EQ(fault.holderProcess, ::getpid());
    EXPECT_EQ(tessorin::folder::ChineseText(fault, "D"),
              "tessorin-print（进程 " + std::to_string(::getpid()) + "）正在往文件夹 D 里写文件");
  }
  EXPECT_TRUE(FolderLock::Take(folder_, "tessorin-sheets", fault));
  // A lock file whose words are not a holder's names nobody rather than anything it says.
  Write(folder_ / tessorin::folder::kLockName, "\x1b]0;owned\x07 12\n");
  const auto held = FolderLock::Take(folder_, "tessorin-print", fault);
  ASSERT_TRUE(held);
  Write(folder_ / tessorin::folder::kLockName, "\x1b]0;owned\x07 12\n");
  EXPECT_FALSE(FolderLock::Take(folder_, "tessorin-sheets", fault));
  EXPECT_EQ(fault.holder, "");
  EXPECT_EQ(tessorin::folder::EnglishText(fault, "D"),
            "another tessorin program is writing into D; run again when it has finished");
}

TEST_F(RunFolder, AFolderThatCannotBeWrittenIsSaidAsSuch) {
  Fault fault;
  EXPECT_FALSE(FolderLock::Take(folder_ / "missing", "tessorin-sheets", fault));
  EXPECT_EQ(fault.kind, FaultKind::Missing);
  Write(root_ / "a file", "");
  EXPECT_FALSE(FolderLock::Take(root_ / "a file", "tessorin-sheets", fault));
  EXPECT_EQ(fault.kind, FaultKind::NotAFolder);
}

// Replacing takes away what earlier runs listed and files at the run's own names; a file that
// only looks like a pupil's PDF stays.
TEST_F(RunFolder, ReplacingTakesAwayExactlyWhatEarlierRunsWrote) {
  Fault fault;
  ASSERT_TRUE(Commit(folder_, {{"01-甲.pdf", "old 1"}, {"02-乙.pdf", "old 2"}}, false, fault));
  Write(folder_ / "03-丙.pdf", "the teacher's own");
  Write(folder_ / "全班题目.pdf", "the teacher's, at a name the run writes");
  const std::vector<std::string> names{"01-甲.pdf", "全班题目.pdf"};
  EXPECT_EQ(EarlierFiles(folder_, names),
            (std::vector<std::string>{"01-甲.pdf", "02-乙.pdf", "全班题目.pdf"}));

  // Without replacing, a file at one of the run's names stops the run and nothing changes.
  const auto before = Contents(folder_);
  EXPECT_FALSE(
      Commit(folder_, {{"01-甲.pdf", "new 1"}, {"全班题目.pdf", "new class"}}, false, fault));
  EXPECT_EQ(fault.kind, FaultKind::AppearedMeanwhile);
  EXPECT_EQ(fault.file, "01-甲.pdf");
  EXPECT_EQ(Contents(folder_), before);

  ASSERT_TRUE(
      Commit(folder_, {{"01-甲.pdf", "new 1"}, {"全班题目.pdf", "new class"}}, true, fault));
  auto after = Contents(folder_);
  after.erase(std::string(tessorin::folder::kManifestName));
  EXPECT_EQ(after, (std::map<std::string, std::string>{{"01-甲.pdf", "new 1"},
                                                       {"03-丙.pdf", "the teacher's own"},
                                                       {"全班题目.pdf", "new class"}}));
  EXPECT_EQ(tessorin::folder::ReadNameList(folder_ / tessorin::folder::kManifestName), names);
}

// A run added beside an earlier one lists both, so a later replace takes both away.
TEST_F(RunFolder, ARunBesideAnEarlierOneKeepsItListed) {
  Fault fault;
  ASSERT_TRUE(Commit(folder_, {{"01-甲.pdf", "a"}}, false, fault));
  ASSERT_TRUE(Commit(folder_, {{"01-乙.pdf", "b"}}, false, fault));
  EXPECT_EQ(tessorin::folder::ReadNameList(folder_ / tessorin::folder::kManifestName),
            (std::vector<std::string>{"01-乙.pdf", "01-甲.pdf"}));
  ASSERT_TRUE(Commit(folder_, {{"01-丙.pdf", "c"}}, true, fault));
  EXPECT_EQ(fs::exists(folder_ / "01-甲.pdf") || fs::exists(folder_ / "01-乙.pdf"), false);
}

// A list naming paths outside the folder, or the program's own files, names nothing.
TEST_F(RunFolder, AListCanOnlyNameFilesInTheFolder) {
  Write(root_ / "outside.pdf", "kept");
  Write(folder_ / tessorin::folder::kManifestName,
        "../outside.pdf\n/etc/passwd\n.tessorin-sheets.lock\n..\n.\n\n01-甲.pdf\n");
  Write(folder_ / "01-甲.pdf", "listed");
  EXPECT_EQ(EarlierFiles(folder_, {}), std::vector<std::string>{"01-甲.pdf"});
  Fault fault;
  ASSERT_TRUE(Commit(folder_, {{"01-乙.pdf", "new"}}, true, fault));
  EXPECT_EQ(Read(root_ / "outside.pdf"), "kept");
  EXPECT_FALSE(fs::exists(folder_ / "01-甲.pdf"));
}

// What an earlier version or a process that still runs left is recovered or left alone; the
// temporary files of ended processes go and no one else's do.
TEST_F(RunFolder, RecoveryPutsEarlierFilesBackAndLeavesLiveRunsAlone) {
  Write(folder_ / "01-甲.pdf", "a new file, half moved in");
  // An earlier version's staging folder, killed mid-move: its lock names an ended process.
  const fs::path older = folder_ / ".tessorin-run-Ab12Cd";
  fs::create_directories(older / "earlier");
  Write(older / "held.lock", std::to_string(EndedProcess()) + "\ntessorin-print\nhost\n");
  Write(older / "earlier" / "01-甲.pdf", "earlier, and a name is taken");
  Write(older / "earlier" / "02-乙.pdf", "earlier");
  // A run of a process that still runs (the test's parent).
  const fs::path live = folder_ / (".tessorin-run-" + std::to_string(::getppid()) + "-Xy12Zw");
  fs::create_directories(live);
  Write(live / "01-丁.pdf", "being drawn");
  // Planted to look like a killed run's: a FIFO where its lock would be, and a link where its
  // earlier files would be, leading out of the folder. Neither blocks nor is followed.
  const fs::path planted = folder_ / ".tessorin-run-1x";
  fs::create_directories(planted);
  ASSERT_EQ(::mkfifo((planted / "held.lock").c_str(), 0600), 0);
  fs::create_directories(root_ / "elsewhere");
  Write(root_ / "elsewhere" / "kept.pdf", "not the run's");
  fs::create_symlink(root_ / "elsewhere", planted / "earlier");
  const std::string dead = ".tessorin-" + std::to_string(EndedProcess()) + "-7-0.part";
  const std::string running = ".tessorin-" + std::to_string(::getppid()) + "-7-0.part";
  for (const std::string& name : {dead, running, std::string("notes.part")}) {
    Write(folder_ / name, "x");
  }

  tessorin::folder::RecoverDeadRuns(folder_);
  EXPECT_EQ(Read(folder_ / "02-乙.pdf"), "earlier");
  EXPECT_EQ(Read(older / "earlier" / "01-甲.pdf"), "earlier, and a name is taken")
      << "kept for a later run, never lost";
  EXPECT_EQ(Read(live / "01-丁.pdf"), "being drawn");
  EXPECT_FALSE(fs::exists(folder_ / dead));
  EXPECT_TRUE(fs::exists(folder_ / running));
  EXPECT_TRUE(fs::exists(folder_ / "notes.part"));
  EXPECT_EQ(Read(root_ / "elsewhere" / "kept.pdf"), "not the run's");
  EXPECT_FALSE(fs::exists(folder_ / "kept.pdf"));
}

// Sticks refuse hard links and, through FUSE, a rename's "never replace" flag: a run goes in
// all the same and never replaces a file it was not told to.
TEST_F(RunFolder, RunsGoOntoFatAndExFatSticks) {
  for (const auto format :
       {tessorin::testing::StickFormat::Fat, tessorin::testing::StickFormat::ExFat}) {
    SCOPED_TRACE(format == tessorin::testing::StickFormat::Fat ? "FAT" : "exFAT");
    const fs::path work = root_ / (format == tessorin::testing::StickFormat::Fat ? "fat" : "exfat");
    fs::create_directories(work);
    const tessorin::testing::UsbStick stick(work, format);
    if (!stick.Mounted()) {
      GTEST_SKIP() << "no stick can be mounted here (it needs root, FUSE and a loop device)";
    }
    const fs::path out = fs::path(stick.Path()) / "out";
    fs::create_directories(out);
    Fault fault;
    const auto lock = FolderLock::Take(out, "tessorin-sheets", fault);
    ASSERT_TRUE(lock) << tessorin::folder::EnglishText(fault, out.string());
    ASSERT_TRUE(Commit(out, {{"01-Tom.pdf", "1"}, {"02-Ann.pdf", "2"}}, false, fault))
        << tessorin::folder::EnglishText(fault, out.string());
    EXPECT_FALSE(Commit(out, {{"03-Li.pdf", "3"}, {"02-Ann.pdf", "new"}}, false, fault));
    EXPECT_EQ(fault.kind, FaultKind::AppearedMeanwhile);
    EXPECT_FALSE(fs::exists(out / "03-Li.pdf"));
    EXPECT_EQ(Read(out / "02-Ann.pdf"), "2");
    ASSERT_TRUE(Commit(out, {{"01-Tom.pdf", "new 1"}}, true, fault));
    EXPECT_EQ(Read(out / "01-Tom.pdf"), "new 1");
    EXPECT_FALSE(fs::exists(out / "02-Ann.pdf"));
    EXPECT_EQ(tessorin::folder::MoveWithoutReplacing(out / "01-Tom.pdf", out / "01-Tom.pdf"),
              EEXIST);
  }
}

}  // namespace
