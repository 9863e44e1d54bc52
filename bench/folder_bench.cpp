// What putting a run's files into a folder costs beside drawing them: committing a staged run
// over an earlier one (set aside, moved in, list written), the look for killed runs every run
// takes first, and reading a folder's list at its largest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paper/folder/run_manifest.h"
#include "paper/folder/staged_run.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    char pattern[] = "/tmp/folder-bench-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~Folder() { fs::remove_all(path); }
  std::string path;
};

std::vector<std::string> Names(std::int64_t count) {
  std::vector<std::string> names;
  for (std::int64_t i = 1; i <= count; ++i) {
    names.push_back(std::to_string(i) + "-学生" + std::to_string(i) + ".pdf");
  }
  return names;
}

// A class's files (each 4 KiB, as the bytes do not matter) committed over the earlier run's.
void BM_CommitOverAnEarlierRun(benchmark::State& state) {
  const Folder folder;
  const std::vector<std::string> names = Names(state.range(0));
  const std::string bytes(4096, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    tessorin::folder::Fault fault;
    auto run = tessorin::folder::StagedRun::Open(folder.path, fault);
    for (const std::string& name : names) {
      std::ofstream(run->Path(name), std::ios::binary) << bytes;
    }
    state.ResumeTiming();
    if (!run->Commit(names, true, fault)) {
      state.SkipWithError("commit failed");
    }
    run.reset();  // the earlier files go with the staging folder
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommitOverAnEarlierRun)->Arg(42)->Arg(2012)->Unit(benchmark::kMillisecond);

// The look for killed runs in a folder of a finished run, which every run takes first.
void BM_RecoverInAFinishedFolder(benchmark::State& state) {
  const Folder folder;
  for (const std::string& name : Names(state.range(0))) {
    std::ofstream(folder.path + '/' + name) << 'x';
  }
  for (auto _ : state) {
    tessorin::folder::RecoverDeadRuns(folder.path);
  }
}
BENCHMARK(BM_RecoverInAFinishedFolder)->Arg(42)->Arg(2012)->Unit(benchmark::kMicrosecond);

// A folder's list at the largest read (4 MiB of names, as a planted one might be): bounded.
void BM_ReadTheLargestList(benchmark::State& state) {
  const Folder folder;
  const std::string list = folder.path + "/list";
  {
    std::ofstream out(list, std::ios::binary);
    const std::string line = std::string(40, 'n') + '\n';
    for (std::size_t written = 0; written + line.size() <= (4u << 20); written += line.size()) {
      out << line;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(tessorin::folder::ReadNameList(list));
  }
}
BENCHMARK(BM_ReadTheLargestList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
