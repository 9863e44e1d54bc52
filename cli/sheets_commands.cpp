#include "sheets_commands.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringView>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "aimed_requests.h"
#include "paper/class_files.h"
#include "paper/entry_limit.h"
#include "paper/folder/folder_lock.h"
#include "paper/folder/make_folder.h"
#include "paper/folder/staged_run.h"
#include "paper/marking_key.h"
#include "paper/paper_set.h"
#include "paper/parallel_pdfs.h"
#include "paper/pdf_target.h"
#include "paper/run_record_of.h"
#include "paper/set_painter.h"
#include "paper/set_pdf.h"
#include "paper/sheet_font.h"
#include "qt_text/qt_text.h"
#include "roster/desktop/class_folders.h"
#include "roster/desktop/pupil_file_name.h"
#include "roster/desktop/roster.h"
#include "sheets_language.h"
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
    PrintLine(stderr, Sheets::tr("seed: %1").arg(seed));
  }
  return seed;
}

// Before anything is written or a seed is chosen: a missing font must not leave PDFs of boxes.
// A pupil's character the font lacks is the list's fault, said at the pupil's line.
int FontsReady(const std::vector<paper::Pupil>& pupils,
               const std::function<QString(std::size_t)>& where) {
  if (const auto problem = paper::FontProblem(pupils)) {
    if (problem->pupil) {
      const QString pupil = where(*problem->pupil);
      Complain(InChinese() ? problem->Chinese(pupil) : problem->English(pupil));
      return kUsageError;
    }
    Complain(InChinese() ? problem->Chinese() : problem->English());
    return kWriteError;
  }
  return 0;
}

int WriteRosterFolder(const SheetsOptions& options, const QDir& dir,
                      const std::vector<roster::Pupil>& pupils,
                      const std::vector<paper::Pupil>& requests, int firstNumber, bool checkOnly);
int WriteClassFolders(const SheetsOptions& options, const std::vector<roster::Pupil>& pupils,
                      const std::vector<paper::Pupil>& requests);
int WriteRunRecordOnly(const SheetsOptions& options, const roster::Roster& roster,
                       const std::vector<paper::Pupil>& requests);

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
  Complain(Sheets::tr("cannot write to standard output: %1").arg(out.ErrorText()));
  return kWriteError;
}

int WritePdfSheets(const SheetsOptions& options) {
  const std::vector<paper::Pupil> pupils{{options.classText, options.nameText}};
  if (const auto tooLong = paper::TooLongForPaper(pupils)) {
    Complain(ToQString(InChinese() ? tooLong->Chinese({}) : tooLong->English({})));
    return kUsageError;
  }
  if (const int status =
          FontsReady(pupils, [](std::size_t) { return Sheets::tr("--class or --name"); })) {
    return status;
  }
  const std::vector<paper::PaperSet> sets =
      paper::BuildPaperSets(ChosenSeed(options), options.firstSet, pupils);
  QString error;
  const QByteArray pdf =
      paper::RenderSetPdf(sets.front(), options.parts.value_or(paper::Parts::Both), options.layout);
  if (!paper::WriteToTarget(options.pdfPath, pdf, error)) {
    const QString target =
        options.pdfPath == u"-" ? Sheets::tr("standard output") : options.pdfPath;
    Complain(Sheets::tr("cannot write %1: %2").arg(Shown(target), error));
    return kWriteError;
  }
  return 0;
}

int WriteRosterSheets(const SheetsOptions& options) {
  roster::Roster roster;
  roster::RosterError rosterError;
  if (!roster::ReadRoster(options.rosterPath, options.classText, roster, rosterError)) {
    Complain(InChinese() ? roster::ChineseText(rosterError) : roster::EnglishText(rosterError));
    return kUsageError;
  }
  if (!roster.sheetName.isEmpty()) {
    Complain(Sheets::tr("%1: read the sheet '%2': the first sheet names no name column")
                 .arg(Shown(options.rosterPath), Shown(roster.sheetName)));
  }
  if (!roster.skippedLines.empty()) {
    //: A list's file, then a note on it: the title lines passed over.
    Complain(Sheets::tr("%1: %2").arg(
        Shown(options.rosterPath),
        ToQString(InChinese() ? roster::ChineseSkippedNote(roster.skippedLines)
                              : roster::EnglishSkippedNote(roster.skippedLines))));
  }
  // --class wins; else the class the list's title or sheet names is every pupil's.
  if (!options.classGiven && (roster.classSource == roster::ClassSource::Title ||
                              roster.classSource == roster::ClassSource::Sheet)) {
    for (roster::Pupil& pupil : roster.pupils) {
      pupil.classText = roster.OneClass();
    }
    Complain((roster.classSource == roster::ClassSource::Title
                  ? Sheets::tr("%1: class %2 from the list's title")
                  : Sheets::tr("%1: class %2 from the sheet's name"))
                 .arg(Shown(options.rosterPath), Shown(roster.OneClass())));
  }
  const std::vector<roster::Pupil>& pupils = roster.pupils;
  std::vector<paper::Pupil> requests;
  for (const roster::Pupil& pupil : pupils) {
    requests.push_back({pupil.classText, pupil.nameText});
  }
  if (const auto tooLong = paper::TooLongForPaper(requests)) {
    const QString where =
        Sheets::tr("%1, line %2").arg(Shown(options.rosterPath)).arg(pupils[tooLong->pupil].line);
    Complain(
        ToQString(InChinese() ? tooLong->Chinese(View(where)) : tooLong->English(View(where))));
    return kUsageError;
  }
  const auto lineOf = [&](std::size_t pupil) {
    return Sheets::tr("%1, line %2").arg(Shown(options.rosterPath)).arg(pupils[pupil].line);
  };
  if (const int status = FontsReady(requests, lineOf)) {
    return status;
  }
  SheetsOptions run = options;
  if (!run.aimedPath.isEmpty()) {
    if (const int status = AimRequests(run, requests)) {
      return status;
    }
  }
  if (!run.recordPath.isEmpty()) {
    return WriteRunRecordOnly(run, roster, requests);
  }
  if (roster.SeveralClasses()) {
    return WriteClassFolders(run, pupils, requests);
  }
  return WriteRosterFolder(run, QDir(run.outDir), pupils, requests,
                           static_cast<int>(run.firstSet), false);
}

namespace {

// The record a class run of the list would leave, made again from its 题目编号 and first set:
// for marking sets printed before there were records, or whose record is lost.
int WriteRunRecordOnly(const SheetsOptions& options, const roster::Roster& roster,
                       const std::vector<paper::Pupil>& requests) {
  if (roster.SeveralClasses()) {
    Complain(Sheets::tr("%1: --record takes a list of one class; the list holds several")
                 .arg(Shown(options.rosterPath)));
    return kUsageError;
  }
  std::vector<paper::RecordedPupil> recorded;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    recorded.push_back({requests[i].classText, requests[i].nameText,
                        options.sameSet ? options.firstSet : options.firstSet + i,
                        requests[i].aim});
  }
  const marks::RunRecord record = paper::ClassRunRecord(
      recorded, static_cast<int>(options.firstSet), ChosenSeed(options), options.sameSet,
      options.layout, options.parts.value_or(paper::Parts::Problems),
      static_cast<int>(paper::ClassFilesFor({}, requests.size()).size()));
  QString error;
  if (!paper::WriteToTarget(options.recordPath, paper::RunRecordBytes(record), error)) {
    Complain(Sheets::tr("cannot write %1: %2").arg(Shown(options.recordPath), error));
    return kWriteError;
  }
  return 0;
}

}  // namespace

namespace {

int WriteRosterFolder(const SheetsOptions& options, const QDir& dir,
                      const std::vector<roster::Pupil>& pupils,
                      const std::vector<paper::Pupil>& requests, int firstNumber, bool checkOnly) {
  const int count = static_cast<int>(pupils.size());
  QString error;
  // One writer at a time in a folder, whichever program it is, from the first look at the
  // folder until every file is in; a run killed there earlier is put right first.
  const std::string folderPath = QFile::encodeName(dir.absolutePath()).toStdString();
  const QString shownFolder = Shown(
      QDir::cleanPath(options.outDir) == QDir::cleanPath(dir.path()) ? options.outDir : dir.path());
  const auto folderFault = [&](folder::Fault fault) {
    if (!fault.file.empty()) {
      fault.file = Shown(dir.filePath(QString::fromStdString(fault.file))).toStdString();
    }
    const std::string shown = shownFolder.toStdString();
    Complain(QString::fromStdString(InChinese() ? folder::ChineseText(fault, shown)
                                                : folder::EnglishText(fault, shown)));
    return fault.kind == folder::FaultKind::PlantedLock ? kUsageError : kWriteError;
  };
  folder::Fault fault;
  if (!folder::MakeFolder(folderPath, fault)) {
    return folderFault(fault);
  }
  const std::optional<folder::FolderLock> held =
      folder::FolderLock::Take(folderPath, "tessorin-sheets", fault);
  if (!held) {
    return folderFault(fault);
  }
  folder::RecoverDeadRuns(folderPath);
  // Each pupil's file, then the class's problems and keys in one file each for the print room.
  // A pupil's file is numbered by their set (`firstNumber` is the first's): a reprint from --set
  // keeps the pupil's number. A class written apart from the rest of its list counts from 1.
  QStringList names;
  for (int i = 0; i < count; ++i) {
    names << roster::PupilFileName(firstNumber + i, firstNumber + count - 1,
                                   pupils[static_cast<std::size_t>(i)].nameText,
                                   options.parts == paper::Parts::Answers);
  }
  const std::vector<paper::ClassFiles> classNames = paper::ClassFilesFor({}, pupils.size());
  std::vector<std::string> allNames;
  for (const QString& name : names) {
    allNames.push_back(QFile::encodeName(name).toStdString());
  }
  for (const paper::ClassFiles& pair : classNames) {
    allNames.push_back(QFile::encodeName(pair.problems).toStdString());
    allNames.push_back(QFile::encodeName(pair.answers).toStdString());
  }
  // Different sets get a marking key beside the class files; one set's class key is its own.
  if (!options.sameSet) {
    allNames.push_back(QFile::encodeName(paper::kMarkingKeyFile).toStdString());
  }
  // The record of who had which set, for the marks that come back.
  allNames.push_back(QFile::encodeName(paper::RunRecordFileName()).toStdString());
  for (const std::string& name : allNames) {
    const QString path = dir.filePath(QFile::decodeName(name.c_str()));
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
      Complain(Sheets::tr("%1 is a symbolic link; it is neither followed nor replaced")
                   .arg(Shown(path)));
      return kUsageError;
    }
    if (!options.force && existing.exists()) {
      Complain(Sheets::tr("%1 exists; --force overwrites it").arg(Shown(path)));
      return kUsageError;
    }
  }
  if (checkOnly) {
    return 0;
  }
  // Written aside and moved in only when all are done: a failed or killed run leaves the folder
  // as it was.
  const std::unique_ptr<folder::StagedRun> run = folder::StagedRun::Open(folderPath, fault);
  if (!run) {
    return folderFault(fault);
  }
  const QString staging = QFile::decodeName(run->Staging().c_str());
  QStringList paths;
  for (const QString& name : names) {
    paths << QDir(staging).filePath(name);
  }
  const std::vector<paper::ClassFiles> classFiles = paper::ClassFilesFor(staging, pupils.size());
  // A staged file's failure names the file it was to become.
  const auto finalPath = [&](const QString& stagedPath) {
    return Shown(dir.filePath(QFileInfo(stagedPath).fileName()));
  };
  // Built in roster order, as one press per pupil would, a window at a time; rendering then
  // runs on every core.
  const std::uint32_t seed = ChosenSeed(options);
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  std::mutex progressLock;
  int done = 0;
  const auto save = [&](std::size_t index, const QByteArray& pdf, QString& why) {
    const QString& path = paths[static_cast<qsizetype>(index)];
    if (!paper::WriteNewFile(path, pdf, false, why)) {
      why = Sheets::tr("cannot write %1: %2").arg(finalPath(path), why);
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
                             options.parts.value_or(paper::Parts::Problems), options.layout,
                             options.sameSet);
  if (showProgress) {
    std::fputs("\n", stderr);
  }
  if (!written) {
    Complain(error);
    return kWriteError;
  }
  // The same sets again, drawn into the two class files side by side as they are built.
  QString failed;
  paper::ClassRun classRun{options.sameSet, {}};
  if (!options.sameSet) {
    classRun.markingKey = QDir(staging).filePath(paper::kMarkingKeyFile);
  }
  if (!paper::WriteClassFiles(requests, seed, options.firstSet, options.layout, classFiles, false,
                              failed, error, nullptr, classRun)) {
    Complain(Sheets::tr("cannot write %1: %2").arg(finalPath(failed), error));
    return kWriteError;
  }
  std::vector<paper::RecordedPupil> recorded;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const std::uint64_t set = options.sameSet   ? options.firstSet
                              : requests[i].set ? requests[i].set
                                                : options.firstSet + i;
    recorded.push_back({requests[i].classText, requests[i].nameText, set, requests[i].aim});
  }
  const QString recordPath = QDir(staging).filePath(paper::RunRecordFileName());
  if (!paper::WriteNewFile(recordPath,
                           paper::RunRecordBytes(paper::ClassRunRecord(
                               recorded, firstNumber, seed, options.sameSet, options.layout,
                               options.parts.value_or(paper::Parts::Problems),
                               static_cast<int>(classFiles.size()))),
                           false, error)) {
    Complain(Sheets::tr("cannot write %1: %2").arg(finalPath(recordPath), error));
    return kWriteError;
  }
  if (!run->Commit(allNames, options.force, fault)) {
    return folderFault(fault);
  }
  return 0;
}

// A list of several classes: each class into a folder of its own in --out, numbered from 1 there,
// with class files of its own. A pupil keeps the set of their place in the whole list, so the
// split changes no pupil's problems. --out is held for the whole run, so that two runs of one
// list never meet in its classes' folders; every folder is checked before any is written.
int WriteClassFolders(const SheetsOptions& options, const std::vector<roster::Pupil>& pupils,
                      const std::vector<paper::Pupil>& requests) {
  std::optional<roster::FolderClash> clash;
  const std::vector<roster::ClassFolder> folders = roster::ClassFoldersOf(pupils, clash);
  if (clash) {
    const QString where = Sheets::tr("%1, line %2").arg(Shown(options.rosterPath)).arg(clash->line);
    Complain(clash->other.isEmpty()
                 ? Sheets::tr("%1: the pupil has no class, and the list holds several classes, "
                              "each written into a folder of its own")
                       .arg(where)
                 : Sheets::tr("%1: the classes %2 and %3 would share the folder %4")
                       .arg(where, Shown(clash->other), Shown(clash->classText),
                            Shown(clash->folder)));
    return kUsageError;
  }
  const QDir out(options.outDir);
  const std::string outPath = QFile::encodeName(out.absolutePath()).toStdString();
  folder::Fault fault;
  std::optional<folder::FolderLock> held;
  if (folder::MakeFolder(outPath, fault)) {
    held = folder::FolderLock::Take(outPath, "tessorin-sheets", fault);
  }
  if (!held) {
    const std::string shown = Shown(options.outDir).toStdString();
    Complain(QString::fromStdString(InChinese() ? folder::ChineseText(fault, shown)
                                                : folder::EnglishText(fault, shown)));
    return fault.kind == folder::FaultKind::PlantedLock ? kUsageError : kWriteError;
  }
  // One seed for every class, chosen (and said) once.
  SheetsOptions chosen = options;
  chosen.seed = ChosenSeed(options);
  for (const bool checkOnly : {true, false}) {
    for (const roster::ClassFolder& theirs : folders) {
      std::vector<roster::Pupil> classPupils;
      std::vector<paper::Pupil> classRequests;
      for (const std::size_t place : theirs.pupils) {
        classPupils.push_back(pupils[place]);
        classRequests.push_back(requests[place]);
        classRequests.back().set = options.firstSet + place;
      }
      if (const int status = WriteRosterFolder(chosen, QDir(out.filePath(theirs.folder)),
                                               classPupils, classRequests, 1, checkOnly)) {
        return status;
      }
    }
  }
  return 0;
}

}  // namespace

}  // namespace tessorin::cli
