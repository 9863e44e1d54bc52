// The print window's preview for a class of 40 and a year group of 400: the time from opening
// to its first page on screen, to the whole job counted, and the memory the preview itself
// holds meanwhile (resident size sampled every 5 ms, less what the sets already took).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "paper/paper_set.h"
#include "preview_dialog.h"
#include "support/resident_memory.h"

namespace {

std::vector<tessorin::paper::PaperSet> Class(int pupils) {
  std::vector<tessorin::paper::Pupil> names;
  for (int i = 1; i <= pupils; ++i) {
    names.push_back({QStringLiteral("四(2)班"), QStringLiteral("学生%1").arg(i)});
  }
  return tessorin::paper::BuildPaperSets(1, 1, names);
}

void BM_Preview(benchmark::State& state) {
  const auto sets = Class(static_cast<int>(state.range(0)));
  double firstPageMs = 0;
  double laidOutMs = 0;
  std::size_t peak = 0;
  const std::size_t before = tessorin::testing::ResidentBytes();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    PreviewDialog preview(sets, {}, false, 1);
    preview.show();
    QEventLoop loop;
    bool shown = false;
    bool laidOut = false;
    QObject::connect(&preview, &PreviewDialog::PageShown, &loop, [&] {
      if (!shown) {
        firstPageMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      }
      shown = true;
      if (laidOut) {
        loop.quit();
      }
    });
    QObject::connect(&preview, &PreviewDialog::LaidOut, &loop, [&] {
      laidOutMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      laidOut = true;
      if (shown) {
        loop.quit();
      }
    });
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &loop,
                     [&] { peak = std::max(peak, tessorin::testing::ResidentBytes()); });
    sampler.start(5);
    loop.exec();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["first_page_ms"] = firstPageMs / runs;
  state.counters["laid_out_ms"] = laidOutMs / runs;
  state.counters["held_MiB"] =
      static_cast<double>(peak > before ? peak - before : 0) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Preview)
    ->Arg(40)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  {
    // The font and the toolkit's caches load once per process: not the preview's to carry.
    const auto one = Class(1);
    PreviewDialog warm(one, {}, false, 1);
    QEventLoop loop;
    QObject::connect(&warm, &PreviewDialog::PageShown, &loop, &QEventLoop::quit);
    loop.exec();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
