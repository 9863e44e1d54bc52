#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "paper/plan/paper_parts.h"

namespace tessorin::cli {

/// What one run of tessorin-sheets writes.
struct SheetsOptions {
  // --class; without it the class field stays blank, or a roster's list names the class
  QString classText;
  bool classGiven = false;
  QString nameText = QStringLiteral("姓名");
  std::optional<std::uint32_t> seed;  // none: seed from the clock and report it
  std::uint32_t count = 1;
  std::uint64_t firstSet = 1;  // --set: the place in the seed's sequence of the first set written
  bool answers = false;
  QString pdfPath;     // --pdf: one set as a PDF; "-" is standard output
  QString rosterPath;  // --roster: one PDF per pupil into outDir
  QString outDir;
  QString recordPath;  // --record: only the run record of the roster, no PDFs
  bool force = false;  // overwrite existing PDFs of a roster
  bool sameSet = false;  // --same-set: every pupil of a roster gets set firstSet
  // --part: what each PDF holds; none given: both for --pdf, the problems for a roster's pupils
  std::optional<paper::Parts> parts;
  paper::PaperLayout layout;  // --sheets and --roomy: which worksheet pages, and how
  QString aimedPath;  // --aimed: the marks database, or an aimed run's record, to aim the sets by
  QString marksDb;    // --marks-import, --marks-export, --marks-report: the marks database
  QString marksFile;  // --marks-file: the marks file read or written; "-" is standard output
};

/// The outcome of reading the command line: sheets to write, or a text to show and leave.
struct ParsedCommandLine {
  enum class Action {
    WriteSheets,
    WritePdf,
    WriteRoster,
    ImportMarks,
    ExportMarks,
    MarksReport,
    ShowHelp,
    ShowVersion,
    Reject
  };
  Action action = Action::WriteSheets;
  SheetsOptions options;
  QString text;  // the help, the version line, or the one-line error
};

/// Whether the arguments ask for PDFs, which need Qt's GUI classes; read before parsing, since
/// the kind of application object must be chosen first.
[[nodiscard]] bool WantsPdf(const QStringList& arguments);

/// Reads the arguments, program name first. Never exits: the caller decides what to print.
[[nodiscard]] ParsedCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace tessorin::cli
