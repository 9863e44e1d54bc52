#include "sheets_commands.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringView>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

#include "folder_lock.h"
#include "paper/class_files.h"
#include "paper/entry_limit.h"
#include "paper/paper_set.h"
#include "paper/parallel_pdfs.h"
#include "paper/pdf_target.h"
#include "paper/set_painter.h"
#include "paper/set_pdf.h"
#include "paper/sheet_font.h"
#include "qt_text/qt_text.h"
#include "roster/desktop/pupil_file_name.h"
#include "roster/desktop/roster.h"
#include "standard_output.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::cli {
namespace {

// A path or name as a message shows it: on one line, whatever control characters it holds.
QString Shown(const QString& text) { return ToQString(roster::OneLine(View(text))); }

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
// A pupil's character the font lacks is the list's fault, said at the pupil's line.
int FontsReady(const std::vector<paper::Pupil>& pupils,
               const std::function<QString(std::size_t)>& where) {
  if (const auto problem = paper::FontProblem(pupils)) {
    if (problem->pupil) {
      Complain(problem->English(where(*problem->pupil)));
      return kUsageError;
    }
    Complain(problem->English());
    return kWriteError;
  }
  return 0;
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
  if (const auto tooLong = paper::TooLongForPaper(pupils)) {
    Complain(ToQString(tooLong->English({})));
    return kUsageError;
  }
  if (const int status =
          FontsReady(pupils, [](std::size_t) { return QStringLiteral("--class or --name"); })) {
    return status;
  }
  const std::vector<paper::PaperSet> sets =
      paper::BuildPaperSets(ChosenSeed(options), options.firstSet, pupils);
  QString error;
  const QByteArray pdf =
      paper::RenderSetPdf(sets.front(), options.parts.value_or(paper::Parts::Both), options.layout);
  if (!paper::WriteToTarget(options.pdfPath, pdf, error)) {
    const QString target =
        options.pdfPath == u"-" ? QStringLiteral("standard output") : options.pdfPath;
    Complain(QStringLiteral("cannot write %1: %2").arg(Shown(target), error));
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
  if (!roster.sheetName.isEmpty()) {
    PrintLine(stderr,
              QStringLiteral("tessorin-sheets: %1: read the sheet '%2': the first sheet names no "
                             "name column")
                  .arg(Shown(options.rosterPath), Shown(roster.sheetName)));
  }
  if (!roster.skippedLines.empty()) {
    PrintLine(stderr, QStringLiteral("tessorin-sheets: %1: %2")
                          .arg(Shown(options.rosterPath),
                               ToQString(roster::EnglishSkippedNote(roster.skippedLines))));
  }
  const std::vector<roster::Pupil>& pupils = roster.pupils;
  QString error;
  const QDir dir(options.outDir);
  const int count = static_cast<int>(pupils.size());
  std::vector<paper::Pupil> requests;
  for (const roster::Pupil& pupil : pupils) {
    requests.push_back({pupil.classText, pupil.nameText});
  }
  if (const auto tooLong = paper::TooLongForPaper(requests)) {
    const QString where = QStringLiteral("%1, line %2")
                              .arg(Shown(options.rosterPath))
                              .arg(pupils[tooLong->pupil].line);
    Complain(ToQString(tooLong->English(View(where))));
    return kUsageError;
  }
  const auto lineOf = [&](std::size_t pupil) {
    return QStringLiteral("%1, line %2").arg(Shown(options.rosterPath)).arg(pupils[pupil].line);
  };
  if (const int status = FontsReady(requests, lineOf)) {
    return status;
  }
  if (!dir.exists() && !QDir().mkpath(options.outDir)) {
    Complain(QStringLiteral("cannot make the folder %1").arg(Shown(options.outDir)));
    return kWriteError;
  }
  // One roster at a time in a folder: two at once would mix their files.
  const FolderLock folderLock(dir);
  if (!folderLock.Held()) {
    Complain(QStringLiteral("another tessorin-sheets is writing into %1; run again when it has "
                            "finished")
                 .arg(Shown(options.outDir)));
    return kWriteError;
  }
  // Each pupil's file, then the class's problems and keys in one file each for the print room.
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    paths << dir.filePath(
        roster::PupilFileName(i + 1, count, pupils[static_cast<std::size_t>(i)].nameText));
  }
  const std::vector<paper::ClassFiles> classFiles =
      paper::ClassFilesFor(options.outDir, pupils.size());
  QStringList allPaths = paths;
  for (const paper::ClassFiles& pair : classFiles) {
    allPaths << pair.problems << pair.answers;
  }
  for (const QString& path : allPaths) {
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
      Complain(QStringLiteral("%1 is a symbolic link; it is neither followed nor replaced")
                   .arg(Shown(path)));
      return kUsageError;
    }
    if (!options.force && existing.exists()) {
      Complain(QStringLiteral("%1 exists; --force overwrites it").arg(Shown(path)));
      return kUsageError;
    }
  }
  // Built in roster order, as one press per pupil would, a window at a time; rendering then
  // runs on every core.
  const std::uint32_t seed = ChosenSeed(options);
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  std::mutex progressLock;
  int done = 0;
  const auto save = [&](std::size_t index, const QByteArray& pdf, QString& why) {
    const QString& path = paths[static_cast<qsizetype>(index)];
    if (!paper::WriteNewFile(path, pdf, options.force, why)) {
      why = QStringLiteral("cannot write %1: %2").arg(Shown(path), why);
      return false;
    }
    if (showProgress) {
      const std::lock_guard lock(progressLock);
      std::fputs(QStringLiteral("\r\033[K%1/%2 %3")
                     .arg(++done)
                     .arg(count)
                     .arg(paper::CleanedEntry(pupils[index].nameText))
                     .toUtf8()
                     .constData(),
                 stderr);
    }
    return true;
  };
  const bool written =
      paper::RenderPupilPdfs(requests, seed, options.firstSet, save, error, nullptr,
                             options.parts.value_or(paper::Parts::Problems), options.layout);
  if (showProgress) {
    std::fputs("\n", stderr);
  }
  if (!written) {
    Complain(error);
    return kWriteError;
  }
  // The same sets again, drawn into the two class files side by side as they are built.
  QString failed;
  if (!paper::WriteClassFiles(requests, seed, options.firstSet, options.layout, classFiles,
                              options.force, failed, error)) {
    Complain(QStringLiteral("cannot write %1: %2").arg(Shown(failed), error));
    return kWriteError;
  }
  return 0;
}

}  // namespace tessorin::cli
