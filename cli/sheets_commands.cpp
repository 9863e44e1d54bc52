#include "sheets_commands.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringView>
#include <cstdio>

#include "qt_text/qt_text.h"
#include "roster.h"
#include "sheets_pdf.h"
#include "standard_output.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::cli {
namespace {

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().append('\n').constData(), stream);
}

// Seeds with --seed, or from the clock, reporting that seed so the sheets can be made again.
void Seed(const SheetsOptions& options) {
  const std::uint32_t seed = options.seed.value_or(ClockSeed());
  if (!options.seed) {
    PrintLine(stderr, QStringLiteral("seed: %1").arg(seed));
  }
  SeedRandom(seed);
}

}  // namespace

void Complain(const QString& text) {
  PrintLine(stderr, QStringLiteral("tessorin-sheets: ") + text);
}

int WriteTextSheets(const SheetsOptions& options) {
  Seed(options);
  OutputStream out(stdout);
  for (std::uint32_t i = 0; i < options.count; ++i) {
    const Worksheets sheets = BuildWorksheets(View(options.classText), View(options.nameText));
    const std::u16string& text = options.answers ? sheets.answersText : sheets.problemsText;
    out.Write(QStringView(text).toUtf8());
  }
  if (out.Finish() || out.ReaderLeft()) {
    return 0;
  }
  Complain(QStringLiteral("cannot write to standard output: %1").arg(out.ErrorText()));
  return kWriteError;
}

int WritePdfSheets(const SheetsOptions& options) {
  Seed(options);
  const Worksheets sheets = BuildWorksheets(View(options.classText), View(options.nameText));
  QString error;
  if (!SaveSheetsPdf(sheets, options.pdfPath, error)) {
    Complain(QStringLiteral("cannot write %1: %2").arg(options.pdfPath, error));
    return kWriteError;
  }
  return 0;
}

int WriteRosterSheets(const SheetsOptions& options) {
  std::vector<Pupil> pupils;
  QString error;
  if (!ReadRoster(options.rosterPath, options.classText, pupils, error)) {
    Complain(error);
    return kUsageError;
  }
  const QDir dir(options.outDir);
  const int count = static_cast<int>(pupils.size());
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    paths << dir.filePath(
        PupilFileName(i + 1, count, pupils[static_cast<std::size_t>(i)].nameText));
    if (!options.force && QFileInfo::exists(paths.back())) {
      Complain(QStringLiteral("%1 exists; --force overwrites it").arg(paths.back()));
      return kUsageError;
    }
  }
  if (!dir.exists() && !QDir().mkpath(options.outDir)) {
    Complain(QStringLiteral("cannot make the folder %1").arg(options.outDir));
    return kWriteError;
  }

  Seed(options);
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  for (int i = 0; i < count; ++i) {
    const Pupil& pupil = pupils[static_cast<std::size_t>(i)];
    if (showProgress) {
      std::fputs(QStringLiteral("\r\033[K%1/%2 %3")
                     .arg(i + 1)
                     .arg(count)
                     .arg(pupil.nameText)
                     .toUtf8()
                     .constData(),
                 stderr);
    }
    const Worksheets sheets = BuildWorksheets(View(pupil.classText), View(pupil.nameText));
    if (!SaveSheetsPdf(sheets, paths[i], error)) {
      Complain(QStringLiteral("cannot write %1: %2").arg(paths[i], error));
      return kWriteError;
    }
  }
  if (showProgress) {
    std::fputs("\n", stderr);
  }
  return 0;
}

}  // namespace tessorin::cli
