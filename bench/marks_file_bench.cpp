// Reading marks files, honest and hostile: the time to read each, and the memory it takes,
// against the bound the reader promises (a few times the file: JSON's tree of it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include "marks/rules/marks_file.h"
#include "marks/rules/run_record.h"

namespace {

using tessorin::marks::MarksFile;
using tessorin::marks::PageMark;

// `pupils` pupils with `pages` pages marked each, a few wrong on every page.
std::string Marks(int pupils, int pages) {
  MarksFile file;
  tessorin::marks::RunRecord run;
  run.key = {"四年级(2)班", 42, 1, false};
  run.date = "2026-09-01";
  run.program = "Tessorin 1.00";
  std::vector<std::string> names;
  for (int i = 1; i <= pupils; ++i) {
    names.push_back("学生" + std::to_string(i));
  }
  run.pupils = tessorin::marks::NumberedPupils(names, 1, false);
  file.runs.push_back(run);
  for (int pupil = 1; pupil <= pupils; ++pupil) {
    for (int page = 0; page < pages; ++page) {
      file.marks.push_back({{run.key.className, 42, static_cast<std::uint64_t>(1 + page / 40),
                             false},
                            pupil, names[static_cast<std::size_t>(pupil - 1)],
                            static_cast<std::uint64_t>(pupil), 1 + page % 40, false, 300,
                            {1 + page % 34, 1 + (page * 7) % 34},
                            "2026-09-01T08:00:00.000Z"});
    }
  }
  file.marks.front().wrong = {1, 2};
  return tessorin::marks::MarksFileText(file);
}

struct Input {
  const char* name;
  std::function<std::string()> make;
};

const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = {
      {"class_year_40x200", [] { return Marks(40, 200); }},
      {"ten_classes_year_400x200", [] { return Marks(400, 200); }},
      {"hostile_deep_nesting_15MiB", [] { return std::string(15 << 20, '['); }},
      {"hostile_one_string_15MiB",
       [] { return R"({"format":"tessorin-marks","version":1,"runs":[],"marks":[],"x":")" +
                   std::string(15 << 20, 'x') + "\"}"; }},
      {"hostile_empty_arrays_15MiB",
       [] {
         std::string text = R"({"format":"tessorin-marks","version":1,"runs":[],"marks":[)";
         while (text.size() < (15u << 20)) {
           text += "[],";
         }
         return text + "[]]}";
       }},
  };
  return inputs;
}

// Reads the file at `path` and prints how far the resident set rose above where it stood
// before: run in a fresh process, so nothing of the benchmark's own is counted.
int PrintPeakOfReading(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto statusField = [](const char* field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    double kib = 0;
    while (status >> word) {
      if (word == field) {
        status >> kib;
      }
    }
    return kib / 1024;
  };
  const double before = statusField("VmRSS:");
  const auto reading = tessorin::marks::ReadMarksFile(text);
  benchmark::DoNotOptimize(reading);
  // VmHWM is this process's own high-water mark.
  std::printf("%.2f\n", statusField("VmHWM:") - before);
  return 0;
}

// The peak memory of reading `text` as a marks file, in a process of its own.
double PeakMiB(const std::string& text) {
  char path[] = "/tmp/marks_file_bench-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return -1;
  }
  ::close(fd);
  char self[4096] = {};
  if (::readlink("/proc/self/exe", self, sizeof self - 1) < 0) {
    return -1;
  }
  const std::string command = std::string(self) + " --peak-of " + std::string(path);
  double peak = -1;
  if (FILE* child = ::popen(command.c_str(), "r")) {
    if (std::fscanf(child, "%lf", &peak) != 1) {
      peak = -1;
    }
    ::pclose(child);
  }
  ::unlink(path);
  return peak;
}

void ReadMarks(benchmark::State& state, const Input* input) {
  const std::string text = input->make();
  bool read = false;
  for (auto _ : state) {
    read = tessorin::marks::ReadMarksFile(text).file.has_value();
    benchmark::DoNotOptimize(read);
  }
  state.counters["file_MiB"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["peak_MiB"] = PeakMiB(text);
  state.counters["read"] = read ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--peak-of") {
    return PrintPeakOfReading(argv[2]);
  }
  for (const Input& input : Inputs()) {
    benchmark::RegisterBenchmark(input.name, ReadMarks, &input)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
