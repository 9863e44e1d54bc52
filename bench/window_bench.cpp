// One press of Form1's button under the offscreen platform, and start-up to the first show.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <string>

#include "form1.h"

// Declared for posix_spawn, which hands the probe this process's environment, including the
// QT_QPA_PLATFORM set in main.
extern char** environ;

namespace {

void BM_Press(benchmark::State& state) {
  Form1 form;
  form.show();
  // Looked up by object name: Form1 must keep a QPushButton named Command1, or button is null at
  // the first click.
  auto* button = form.findChild<QPushButton*>(QStringLiteral("Command1"));
  for (auto _ : state) {
    button->click();  // from the click to both boxes set
  }
  benchmark::DoNotOptimize(form.findChild<QPlainTextEdit*>(QStringLiteral("Text2")));
}
BENCHMARK(BM_Press)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A million characters pasted as the class: the build only looks at the ends of it.
void BM_PressWithMillionCharacterClass(benchmark::State& state) {
  Form1 form;
  form.show();
  // One character repeated a million times, to show that the press's cost does not grow with the
  // class text.
  form.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QString(1000000, QChar(u'班')));
  auto* button = form.findChild<QPushButton*>(QStringLiteral("Command1"));
  for (auto _ : state) {
    button->click();
  }
}
BENCHMARK(BM_PressWithMillionCharacterClass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PressAndRepaint(benchmark::State& state) {
  Form1 form;
  form.show();
  auto* button = form.findChild<QPushButton*>(QStringLiteral("Command1"));
  for (auto _ : state) {
    button->click();
    // Handles the layout and paint events the click posted, so each iteration's time includes them
    // instead of leaving them queued.
    QApplication::processEvents();  // the relayout and repaint that follow
  }
}
BENCHMARK(BM_PressAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs the probe with its standard output on a pipe and reads the one number it prints; returns -1
// when the pipe, the spawn or the read fails.
long long SpawnProbe(pid_t& pid) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the pipe's write end becomes standard output and its copy of the read end is
  // closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string probe = TESSORIN_STARTUP_PROBE;
  char* args[] = {probe.data(), nullptr};
  const int failed = posix_spawn(&pid, probe.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so fscanf sees end of file if the probe exits without
  // printing.
  close(pipeFds[1]);
  long long shownAt = -1;
  if (failed == 0) {
    if (FILE* out = fdopen(pipeFds[0], "r")) {
      if (std::fscanf(out, "%lld", &shownAt) != 1) {
        shownAt = -1;
      }
      std::fclose(out);
    }
  } else {
    // fdopen never took the read end here, so it is closed directly.
    close(pipeFds[0]);
  }
  return shownAt;
}

void BM_StartupToFirstShow(benchmark::State& state) {
  for (auto _ : state) {
    // Taken before the spawn; subtracting it from the probe's steady_clock reading relies on both
    // processes sharing the machine's monotonic clock.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const long long shownAt = SpawnProbe(pid);
    waitpid(pid, nullptr, 0);
    if (shownAt < 0) {
      state.SkipWithError("the start-up probe did not report");
      return;
    }
    const auto started =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    // For example, started at 1,000,000,000 ns and shown at 1,250,000,000 ns gives 0.25 s,
    // reported as 250 ms.
    state.SetIterationTime(static_cast<double>(shownAt - started) * 1e-9);
  }
}
// UseManualTime reports the times set above instead of the loop's wall time, which would include
// the probe's exit and the wait.
BENCHMARK(BM_StartupToFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Set before the QApplication is built, so the offscreen platform is the one loaded here and in
  // every spawned probe.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
