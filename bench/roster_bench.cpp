// Reading class lists: a class of 40 in every format, and the crafted files that once crashed,
// exhausted or hung the reader. Each file's peak memory is measured in a child process of its
// own (the resident high-water mark over where the process stood before reading) and shown
// beside the aim: 64 MiB plus four times the file.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>

#include "roster/desktop/roster.h"
#include "roster/roster_files.h"
#include "support/resident_memory.h"

namespace {

using tessorin::testing::Table;

Table ClassOf(int pupils) {
  Table table{{"四年级(2)班学生名单"}, {"学号", "姓名", "性别"}};
  for (int i = 1; i <= pupils; ++i) {
    table.push_back(
        {QString::number(202300 + i), QStringLiteral("学生%1").arg(i), i % 2 ? "男" : "女"});
  }
  return table;
}

QByteArray TextLines(qint64 bytes) {
  return QByteArray("张三\n").repeated(bytes / 7);  // 7 bytes a line in UTF-8
}

// A sheet whose one cell holds 40 million characters: the part is read in pieces.
QByteArray HugeTextNode() {
  return tessorin::testing::XlsxWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>)" +
                                          QByteArray(40'000'000, 'x') + "</t></is></c></row>");
}

struct ListFile {
  const char* name;
  std::function<QByteArray()> make;
  const char* path;
};

const std::vector<ListFile>& Files() {
  static const std::vector<ListFile> files{
      {"class40_csv",
       [] {
         return tessorin::testing::Encoded(
             "GB18030", QStringLiteral("学号,姓名\n") + QStringLiteral("1,张三\n").repeated(40));
       },
       "a.csv"},
      {"class40_xlsx", [] { return tessorin::testing::Xlsx(ClassOf(40)); }, "a.xlsx"},
      {"class40_ods", [] { return tessorin::testing::Ods(ClassOf(40)); }, "a.ods"},
      {"class40_xls", [] { return tessorin::testing::Xls(ClassOf(40)); }, "a.xls"},
      {"class10000_xlsx", [] { return tessorin::testing::Xlsx(ClassOf(10000)); }, "a.xlsx"},
      {"join_bomb", tessorin::testing::hostile::JoinBomb, "a.xlsx"},
      {"xfd_rows_10000", [] { return tessorin::testing::hostile::FarColumns(10001); }, "a.xlsx"},
      {"quadratic_entity", tessorin::testing::hostile::QuadraticEntity, "a.xlsx"},
      {"billion_laughs", tessorin::testing::hostile::BillionLaughs, "a.xlsx"},
      {"declared_4gib", tessorin::testing::hostile::DeclaredHuge, "a.xlsx"},
      {"ods_row_repeated_1m", tessorin::testing::hostile::RepeatedRows, "a.ods"},
      {"xls_declaring_every_cell", tessorin::testing::hostile::XlsDeclaringEveryCell, "a.xls"},
      {"text_node_40m_chars", HugeTextNode, "a.xlsx"},
      {"text_10mib_of_lines", [] { return TextLines(10 << 20); }, "a.txt"},
      {"csv_10mib_one_row", [] { return QByteArray(10 << 20, ','); }, "a.csv"},
  };
  return files;
}

bool Read(const QByteArray& bytes, const char* path) {
  tessorin::roster::Roster roster;
  tessorin::roster::RosterError error;
  return tessorin::roster::ReadRosterBytes(bytes, QString::fromUtf8(path),
                                           QStringLiteral("四(2)班"), roster, error);
}

// Reads the list at `path` and prints how far the resident set rose above where it stood
// before: run in a fresh process, so nothing of the benchmark's own is counted.
int PrintPeakOfReading(const QString& path) {
  const std::size_t before = tessorin::testing::ResidentBytes();
  tessorin::roster::Roster roster;
  tessorin::roster::RosterError error;
  (void)tessorin::roster::ReadRoster(path, QStringLiteral("四(2)班"), roster, error);
  // VmHWM is this process's own high-water mark; getrusage's would carry the parent's over.
  QFile status(QStringLiteral("/proc/self/status"));
  double highWater = 0;
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmHWM:")) {
        highWater = line.mid(6).trimmed().split(' ').front().toDouble() * 1024.0;
      }
    }
  }
  std::printf("%.2f\n", (highWater - static_cast<double>(before)) / (1 << 20));
  return 0;
}

// The peak memory of reading the bytes as a list, in a process of its own.
double PeakMiB(const QByteArray& bytes, const char* path) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QString::fromUtf8(path));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
    return -1;
  }
  out.close();
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-of"), file});
  child.waitForFinished(60000);
  return child.readAllStandardOutput().trimmed().toDouble();
}

void ReadList(benchmark::State& state, const ListFile* file) {
  const QByteArray bytes = file->make();
  bool read = false;
  for (auto _ : state) {
    read = Read(bytes, file->path);
    benchmark::DoNotOptimize(read);
  }
  const double fileMiB = static_cast<double>(bytes.size()) / (1 << 20);
  state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
  state.counters["peak_MiB"] = PeakMiB(bytes, file->path);
  state.counters["aim_MiB"] = 64 + 4 * fileMiB;
  state.counters["read"] = read ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--peak-of") == 0) {
    return PrintPeakOfReading(QString::fromLocal8Bit(argv[2]));
  }
  for (const ListFile& file : Files()) {
    benchmark::RegisterBenchmark(file.name, ReadList, &file)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
