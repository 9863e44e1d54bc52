#include "sheets_commands.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringView>
#include <cstdio>
#include <mutex>

#include "paper/paper_set.h"
#include "paper/parallel_pdfs.h"
#include "paper/pdf_target.h"
#include "paper/set_painter.h"
#include "paper/set_pdf.h"
#include "paper/sheet_font.h"
#include "qt_text/qt_text.h"
#include "roster/pupil_file_name.h"
#include "roster/roster.h"
#include "standard_output.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::cli {
namespace {

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().append('\n').constData(), stream);
}

// The --seed, or one from the clock, reported so the sheets can be made again.
std::uint32_t ChosenSeed(const SheetsOptions& options) {
  const std::uint32_t seed = options.seed.value_or(ClockSeed());
  if (!options.seed) {
    PrintLine(stderr, QStringLiteral("seed: %1").arg(seed));
  }
  return seed;
}

// Before anything is written or a seed is chosen: a missing font must not leave PDFs of boxes.
bool FontsReady(const std::vector<paper::Pupil>& pupils) {
  if (const auto problem = paper::FontProblem(pupils)) {
    Complain(problem->English());
    return false;
  }
  return true;
}

}  // namespace

void Complain(const QString& text) {
  PrintLine(stderr, QStringLiteral("tessorin-sheets: ") + text);
}

int WriteTextSheets(const SheetsOptions& options) {
  SeedRandom(ChosenSeed(options));
  SkipWorksheets(options.firstSet - 1);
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
  const std::vector<paper::Pupil> pupils{{options.classText, options.nameText}};
  if (!FontsReady(pupils)) {
    return kWriteError;
  }
  const std::vector<paper::PaperSet> sets =
      paper::BuildPaperSets(ChosenSeed(options), options.firstSet, pupils);
  QString error;
  if (!paper::WriteToTarget(options.pdfPath, paper::RenderSetPdf(sets.front()), error)) {
    const QString target =
        options.pdfPath == u"-" ? QStringLiteral("standard output") : options.pdfPath;
    Complain(QStringLiteral("cannot write %1: %2").arg(target, error));
    return kWriteError;
  }
  return 0;
}

int WriteRosterSheets(const SheetsOptions& options) {
  roster::Roster roster;
  roster::RosterError rosterError;
  if (!roster::ReadRoster(options.rosterPath, options.classText, roster, rosterError)) {
    Complain(roster::EnglishText(rosterError));
    return kUsageError;
  }
  if (!roster.skippedLines.empty()) {
    PrintLine(stderr, QStringLiteral("tessorin-sheets: %1: %2")
                          .arg(ToQString(roster::OneLine(View(options.rosterPath))),
                               ToQString(roster::EnglishSkippedNote(roster.skippedLines))));
  }
  const std::vector<roster::Pupil>& pupils = roster.pupils;
  QString error;
  const QDir dir(options.outDir);
  const int count = static_cast<int>(pupils.size());
  QStringList paths;
  std::vector<paper::Pupil> requests;
  for (int i = 0; i < count; ++i) {
    const roster::Pupil& pupil = pupils[static_cast<std::size_t>(i)];
    paths << dir.filePath(roster::PupilFileName(i + 1, count, pupil.nameText));
    requests.push_back({pupil.classText, pupil.nameText});
    if (!options.force && QFileInfo::exists(paths.back())) {
      Complain(QStringLiteral("%1 exists; --force overwrites it").arg(paths.back()));
      return kUsageError;
    }
  }
  if (!FontsReady(requests)) {
    return kWriteError;
  }
  // Built in roster order, as one press per pupil would; rendering then runs on every core.
  const std::vector<paper::PaperSet> sets =
      paper::BuildPaperSets(ChosenSeed(options), options.firstSet, requests);
  if (!dir.exists() && !QDir().mkpath(options.outDir)) {
    Complain(QStringLiteral("cannot make the folder %1").arg(options.outDir));
    return kWriteError;
  }

  const bool showProgress = isatty(STDERR_FILENO) == 1;
  std::mutex progressLock;
  int done = 0;
  const auto save = [&](std::size_t index, const QByteArray& pdf, QString& why) {
    const QString& path = paths[static_cast<qsizetype>(index)];
    if (!paper::WriteToTarget(path, pdf, why)) {
      why = QStringLiteral("cannot write %1: %2").arg(path, why);
      return false;
    }
    if (showProgress) {
      const std::lock_guard lock(progressLock);
      std::fputs(QStringLiteral("\r\033[K%1/%2 %3")
                     .arg(++done)
                     .arg(count)
                     .arg(pupils[index].nameText)
                     .toUtf8()
                     .constData(),
                 stderr);
    }
    return true;
  };
  const bool written = paper::RenderPdfs(sets, save, error);
  if (showProgress) {
    std::fputs("\n", stderr);
  }
  if (!written) {
    Complain(error);
    return kWriteError;
  }
  return 0;
}

}  // namespace tessorin::cli
