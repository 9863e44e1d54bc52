// tessorin-sheets: writes sets of sheets for scripts and printing: text to standard output,
// a PDF for one pupil, or one PDF per pupil of a class roster.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringDecoder>
#include <csignal>
#include <memory>

#include "desktop/runtime_folder.h"
#include "marks_commands.h"
#include "paper/allocator_tuning.h"
#include "sheets_commands.h"
#include "sheets_language.h"
#include "sheets_options.h"
#include "standard_streams.h"
#include "version/tessorin_version.h"

namespace {

using tessorin::cli::ParsedCommandLine;

// Whether the run writes its result to standard output.
bool WritesToStandardOutput(const ParsedCommandLine& parsed) {
  switch (parsed.action) {
    case ParsedCommandLine::Action::WriteSheets:
    case ParsedCommandLine::Action::ShowHelp:
    case ParsedCommandLine::Action::ShowVersion:
      return true;
    case ParsedCommandLine::Action::WritePdf:
      return parsed.options.pdfPath == u"-";
    case ParsedCommandLine::Action::ExportMarks:
      return parsed.options.marksFile == u"-";
    case ParsedCommandLine::Action::ImportMarks:
      return true;  // says what it merged
    case ParsedCommandLine::Action::MarksReport:
      return false;
    case ParsedCommandLine::Action::WriteRoster:
      return parsed.options.recordPath == u"-";
    case ParsedCommandLine::Action::Reject:
      return false;
  }
  return false;
}

// Decoded as UTF-8 whatever the locale; invalid bytes become U+FFFD rather than a refusal. A
// leading U+FEFF is text like any other here, not a byte-order mark, so the command builds
// the sheets the window builds for the same class and name.
QStringList Utf8Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    arguments << decoder(QByteArrayView(argv[i]));
  }
  return arguments;
}

// PDFs need fonts, and so a GUI application, but never a screen: they are drawn offscreen,
// so a missing or unreachable display cannot stop them (unless a platform is chosen by hand).
// The class report's charts are widgets of the graphics scene, and need a QApplication.
enum class Needs { Core, Fonts, Charts };
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv, Needs needs) {
  if (needs == Needs::Core) {
    return std::make_unique<QCoreApplication>(argc, argv);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (needs == Needs::Charts) {
    return std::make_unique<QApplication>(argc, argv);
  }
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  tessorin::desktop::EnsureRuntimeFolder();
  // A reader that leaves (| head, a FIFO closed early) then shows as a failed write, said in one
  // line, instead of killing the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  const tessorin::cli::ClosedStreams closed = tessorin::cli::HoldClosedStandardStreams();
  const QStringList arguments = Utf8Arguments(argc, argv);
  const bool pdf = tessorin::cli::WantsPdf(arguments);
  if (pdf) {
    tessorin::paper::KeepFreedMemoryForRendering();
  }
  const auto app = MakeApplication(argc, argv,
                                   tessorin::cli::WantsCharts(arguments) ? Needs::Charts
                                   : pdf                                 ? Needs::Fonts
                                                                         : Needs::Core);
  QCoreApplication::setApplicationName(QStringLiteral("tessorin-sheets"));
  QCoreApplication::setApplicationVersion(QLatin1String(tessorin::kVersion));
  tessorin::cli::SpeakUsersLanguage();

  const ParsedCommandLine parsed = tessorin::cli::ParseCommandLine(arguments);
  if (closed.output && WritesToStandardOutput(parsed)) {
    tessorin::cli::Complain(
        tessorin::cli::Sheets::tr("cannot write to standard output: it is closed"));
    return tessorin::cli::kWriteError;
  }
  switch (parsed.action) {
    case ParsedCommandLine::Action::ShowHelp:
      std::fputs(parsed.text.toUtf8().constData(), stdout);
      return 0;
    case ParsedCommandLine::Action::ShowVersion:
      std::fputs(parsed.text.toUtf8().append('\n').constData(), stdout);
      return 0;
    case ParsedCommandLine::Action::Reject:
      tessorin::cli::Complain(parsed.text);
      return tessorin::cli::kUsageError;
    case ParsedCommandLine::Action::WritePdf:
      return tessorin::cli::WritePdfSheets(parsed.options);
    case ParsedCommandLine::Action::WriteRoster:
      return tessorin::cli::WriteRosterSheets(parsed.options);
    case ParsedCommandLine::Action::ImportMarks:
      return tessorin::cli::ImportMarks(parsed.options);
    case ParsedCommandLine::Action::ExportMarks:
      return tessorin::cli::ExportMarks(parsed.options);
    case ParsedCommandLine::Action::MarksReport:
      return tessorin::cli::WriteMarksReport(parsed.options);
    case ParsedCommandLine::Action::WriteSheets:
      break;
  }
  return tessorin::cli::WriteTextSheets(parsed.options);
}
