// Opening a class with a year of marks (40 pupils, 200 pages each: 8,000 page marks), as the
// marks window does when a teacher looks at 班级情况: the database opened, the class's marks
// read, their figures counted, and the view's charts filled. The year is imported once, into a
// database in a temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "class_view.h"
#include "marks/rules/aim.h"
#include "marks/rules/class_figures.h"
#include "marks/store/marks_store.h"
#include "marks_window.h"

namespace {

using namespace tessorin::marks;

constexpr int kPupils = 40;
constexpr int kRuns = 5;  // five runs of 40 pages: 200 pages each
const std::string kClass = "四(2)班";

struct Year {
  QTemporaryDir folder;
  QString path = folder.filePath(QStringLiteral("marks.sqlite"));
};

MarksFile YearOfMarks() {
  MarksFile file;
  std::vector<std::string> names;
  for (int i = 1; i <= kPupils; ++i) {
    names.push_back("学生" + std::to_string(i));
  }
  unsigned state = 1;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 100;
  };
  for (int r = 0; r < kRuns; ++r) {
    RunRecord run;
    run.key = {kClass, 1000u + static_cast<unsigned>(r), 1, false};
    run.date = "2026-0" + std::to_string(r + 3) + "-01";
    run.program = "tessorin-sheets 1.00";
    run.pupils = NumberedPupils(names, 1, false);
    for (int page = 1; page <= kPagesPerSet; ++page) {
      for (const RecordPupil& pupil : run.pupils) {
        PageMark mark{run.key, pupil.number, pupil.name, pupil.set, page, next() < 2, 900, {},
                      run.date + "T08:00:00.000Z"};
        for (int position = 1; position <= kProblemsPerPage && !mark.absent; ++position) {
          if (next() < 8) {
            mark.wrong.push_back(position);
          }
        }
        file.marks.push_back(std::move(mark));
      }
    }
    file.runs.push_back(std::move(run));
  }
  return file;
}

const Year& TheYear() {
  static const std::unique_ptr<Year> year = [] {
    auto made = std::make_unique<Year>();
    StoreFault fault{};
    const auto store = MarksStore::Open(made->path, fault);
    if (!store || !store->Import(YearOfMarks())) {
      std::fprintf(stderr, "marks_bench: cannot import the year\n");
      std::exit(1);
    }
    return made;
  }();
  return *year;
}

std::unique_ptr<MarksStore> OpenYear() {
  StoreFault fault{};
  return MarksStore::Open(TheYear().path, fault);
}

void BM_OpenStore(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenYear());
  }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

void BM_ClassMarks(benchmark::State& state) {
  const auto store = OpenYear();
  for (auto _ : state) {
    const auto marks = store->ClassMarks(kClass);
    if (marks.size() != kRuns * kPagesPerSet * kPupils) {
      state.SkipWithError("not a year of marks");
    }
  }
}
BENCHMARK(BM_ClassMarks)->Unit(benchmark::kMillisecond);

void BM_FiguresOf(benchmark::State& state) {
  const auto marks = OpenYear()->ClassMarks(kClass);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FiguresOf(marks));
  }
}
BENCHMARK(BM_FiguresOf)->Unit(benchmark::kMillisecond);

// The aims of a class run with --aimed: the class's year of marks read, then each of the 40
// pupils' weights from their 10 latest pages, and the class's own.
void BM_AimsOfTheClass(benchmark::State& state) {
  const auto store = OpenYear();
  for (auto _ : state) {
    const std::vector<PageMark> marks = store->ClassMarks(kClass);
    for (int i = 1; i <= kPupils; ++i) {
      benchmark::DoNotOptimize(PupilAim(MarksOf(marks, "学生" + std::to_string(i))));
    }
    benchmark::DoNotOptimize(ClassAim(marks));
  }
}
BENCHMARK(BM_AimsOfTheClass)->Unit(benchmark::kMillisecond);

void BM_FillClassView(benchmark::State& state) {
  const auto marks = OpenYear()->ClassMarks(kClass);
  ClassView view;
  view.resize(1180, 640);
  view.show();
  for (auto _ : state) {
    view.Show(marks);  // FiguresOf, and every chart made again
    QApplication::processEvents();  // laid out and painted
  }
}
BENCHMARK(BM_FillClassView)->Unit(benchmark::kMillisecond);

// A run's record coming after the whole run was marked from a marks file alone (40 pupils,
// 40 pages: 1,600 page marks), each pupil's set aimed: every marked problem's kind is worked
// out again from the record's weights. Against it, the same record for a run with no marks.
void BM_RecordCompletesAMarkedRun(benchmark::State& state) {
  const bool marked = state.range(0) != 0;
  const MarksFile year = YearOfMarks();
  RunRecord run = year.runs.front();
  for (RecordPupil& pupil : run.pupils) {
    pupil.aim = tessorin::SetAim{{60, 60, 60, 60, 760}, "2026-02-20"};
  }
  MarksFile marksAlone;
  for (const PageMark& mark : year.marks) {
    if (mark.run == run.key) {
      marksAlone.marks.push_back(mark);
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    StoreFault fault{};
    const auto store = MarksStore::Open(folder.filePath(QStringLiteral("marks.sqlite")), fault);
    if (!store || (marked && !store->Import(marksAlone))) {
      state.SkipWithError("cannot import the marks");
      return;
    }
    state.ResumeTiming();
    if (!store->AddRun(run)) {
      state.SkipWithError("the record was refused");
      return;
    }
  }
}
BENCHMARK(BM_RecordCompletesAMarkedRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A page of a class of 40 marked as the teacher does it: two numbers and Enter for each pupil,
// each Enter a mark kept and the next pupil's page built. The machine's part of the aim of a
// class in under five minutes.
void BM_MarkAPageOfTheClass(benchmark::State& state) {
  QTemporaryDir folder;
  RunRecord run;
  run.key = {kClass, 77, 1, false};
  run.date = "2026-12-14";
  run.program = "tessorin-sheets 1.00";
  std::vector<std::string> names;
  for (int i = 1; i <= kPupils; ++i) {
    names.push_back("学生" + std::to_string(i));
  }
  run.pupils = NumberedPupils(names, 1, false);
  const QString record = folder.filePath(QStringLiteral("record.json"));
  {
    QFile file(record);
    const std::string text = RunRecordText(run);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
      state.SkipWithError("cannot write the run record");
      return;
    }
  }
  MarksWindow window(folder.filePath(QStringLiteral("marks.sqlite")));
  window.show();
  window.OpenRunRecord(record);
  auto* page = window.findChild<QSpinBox*>(QStringLiteral("pageBox"));
  auto* wrong = window.findChild<QLineEdit*>(QStringLiteral("wrongBox"));
  int next = 1;
  for (auto _ : state) {
    page->setValue(next);  // a page of its own: the class starts at its first pupil
    next = next % kPagesPerSet + 1;
    for (int pupil = 0; pupil < kPupils; ++pupil) {
      wrong->setText(QStringLiteral("3 7"));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(wrong, &enter);
    }
  }
}
BENCHMARK(BM_MarkAPageOfTheClass)->Unit(benchmark::kMillisecond);

// All of it, as a teacher waits for it: from the closed database to the view painted.
void BM_OpenClassWithAYearOfMarks(benchmark::State& state) {
  ClassView view;
  view.resize(1180, 640);
  view.show();
  for (auto _ : state) {
    const auto store = OpenYear();
    view.Show(store->ClassMarks(kClass));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenClassWithAYearOfMarks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  static_cast<void>(TheYear());  // imported before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
