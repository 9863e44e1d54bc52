#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tessorin::cli {

/// What one run of tessorin-sheets writes.
struct SheetsOptions {
  QString classText = QStringLiteral("班级");
  QString nameText = QStringLiteral("姓名");
  std::optional<std::uint32_t> seed;  // none: seed from the clock and report it
  std::uint32_t count = 1;
  bool answers = false;
};

/// The outcome of reading the command line: sheets to write, or a text to show and leave.
struct ParsedCommandLine {
  enum class Action { WriteSheets, ShowHelp, ShowVersion, Reject };
  Action action = Action::WriteSheets;
  SheetsOptions options;
  QString text;  // the help, the version line, or the one-line error
};

/// Reads the arguments, program name first. Never exits: the caller decides what to print.
[[nodiscard]] ParsedCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace tessorin::cli
