// One whole build against the uniform draws that feed it, and against as many draws from the
// standard library's std::mt19937, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>

#include "worksheet/aimed_groups.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace {

// Average draws a build takes: 1,360 generator calls, more as the factor loop repeats.
std::int64_t DrawsPerBuild() {
  constexpr int kBuilds = 200;
  std::mt19937 engine(1);
  std::int64_t taken = 0;
  const tessorin::ScopedUniformSource counter([&] {
    ++taken;
    return static_cast<float>(engine() >> 8) * 0x1p-24F;
  });
  for (int i = 0; i < kBuilds; ++i) {
    benchmark::DoNotOptimize(tessorin::BuildWorksheets(u"", u""));
  }
  return taken / kBuilds;
}

void BM_BuildWorksheets(benchmark::State& state) {
  tessorin::SeedRandom(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tessorin::BuildWorksheets(u"四(2)班", u"学生甲"));
  }
}
BENCHMARK(BM_BuildWorksheets)->Unit(benchmark::kMicrosecond);

// An aimed set: its groups drawn, then its pages laid out group by group, against the build
// above in the same run. Weights of a pupil who misses divisions with remainder.
void BM_BuildAimedWorksheets(benchmark::State& state) {
  tessorin::SeedRandom(1);
  std::uint64_t set = 1;
  for (auto _ : state) {
    const tessorin::SetGroups groups = tessorin::DrawSetGroups(1, set++, {60, 60, 60, 260, 560});
    benchmark::DoNotOptimize(tessorin::BuildPlannedWorksheets(u"四(2)班", u"学生甲", groups));
  }
}
BENCHMARK(BM_BuildAimedWorksheets)->Unit(benchmark::kMicrosecond);

void BM_DrawSetGroups(benchmark::State& state) {
  std::uint64_t set = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tessorin::DrawSetGroups(1, set++, {60, 60, 60, 260, 560}));
  }
}
BENCHMARK(BM_DrawSetGroups)->Unit(benchmark::kMicrosecond);

void BM_DrawsOfOneBuild(benchmark::State& state) {
  const std::int64_t draws = state.range(0);
  tessorin::SeedRandom(1);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < draws; ++i) {
      benchmark::DoNotOptimize(tessorin::NextUniform());
    }
  }
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_DrawsOfOneBuild)->Arg(DrawsPerBuild())->Unit(benchmark::kMicrosecond);

// The yardstick: the same number of uniform values from the standard library's std::mt19937,
// each made as the draws make theirs.
void BM_StdMt19937DrawsOfOneBuild(benchmark::State& state) {
  const std::int64_t draws = state.range(0);
  std::mt19937 engine(1);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < draws; ++i) {
      benchmark::DoNotOptimize(static_cast<float>(engine() >> 8) * 0x1p-24F);
    }
  }
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_StdMt19937DrawsOfOneBuild)->Arg(DrawsPerBuild())->Unit(benchmark::kMicrosecond);

}  // namespace
