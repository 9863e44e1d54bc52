// tessorin-sheets: writes sets of sheets to standard output for scripts and printing pipelines.
#include <QCoreApplication>
#include <QStringView>
#include <cstdio>

#include "sheets_options.h"
#include "standard_output.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kWriteError = 1;

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().append('\n').constData(), stream);
}

// Decoded as UTF-8 whatever the locale; invalid bytes become U+FFFD rather than a refusal.
QStringList Utf8Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromUtf8(argv[i]);
  }
  return arguments;
}

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int WriteSheets(const tessorin::cli::SheetsOptions& options) {
  const std::uint32_t seed = options.seed.value_or(tessorin::ClockSeed());
  if (!options.seed) {
    PrintLine(stderr, QStringLiteral("seed: %1").arg(seed));
  }
  tessorin::SeedRandom(seed);
  tessorin::cli::OutputStream out(stdout);
  for (std::uint32_t i = 0; i < options.count; ++i) {
    const tessorin::Worksheets sheets =
        tessorin::BuildWorksheets(View(options.classText), View(options.nameText));
    const std::u16string& text = options.answers ? sheets.answersText : sheets.problemsText;
    out.Write(QStringView(text.data(), static_cast<qsizetype>(text.size())).toUtf8());
  }
  if (out.Finish() || out.ReaderLeft()) {
    return 0;
  }
  PrintLine(
      stderr,
      QStringLiteral("tessorin-sheets: cannot write to standard output: %1").arg(out.ErrorText()));
  return kWriteError;
}

}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tessorin-sheets"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));

  using Action = tessorin::cli::ParsedCommandLine::Action;
  const auto parsed = tessorin::cli::ParseCommandLine(Utf8Arguments(argc, argv));
  switch (parsed.action) {
    case Action::ShowHelp:
      std::fputs(parsed.text.toUtf8().constData(), stdout);
      return 0;
    case Action::ShowVersion:
      PrintLine(stdout, parsed.text);
      return 0;
    case Action::Reject:
      PrintLine(stderr, QStringLiteral("tessorin-sheets: %1").arg(parsed.text));
      return kUsageError;
    case Action::WriteSheets:
      break;
  }
  return WriteSheets(parsed.options);
}
