/*
 * Reads the command line in two passes. AnswerInformationOptions works on the raw argv before
 * QApplication exists, printing help or the version to stdout and returning 0. DatabaseArgument
 * later picks the --db file out of Qt's argument list. Both skip the program name and stop at a
 * lone --.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>

#include "version/tessorin_version.h"

namespace tessorin::marks_window {

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  // The first of --help/-h or --version/-v met is the one answered.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      std::fputs(
          "Usage: tessorin-marks [--db FILE]\n"
          "Marks the worksheets a class handed in, pupil by pupil, and shows what the class's\n"
          "marks say: the share wrong of each kind of problem, each pupil's line over the pages\n"
          "marked, and the problems most of the class got wrong.\n\n"
          "  --db FILE      Keep the marks in FILE instead of the marks database in the user's\n"
          "                 data folder.\n"
          "  -h, --help     Print this help and exit.\n"
          "  -v, --version  Print the version and exit.\n",
          stdout);
      return 0;
    }
    if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
      std::printf("tessorin-marks %s\n", kVersion);
      return 0;
    }
  }
  return std::nullopt;
}

QString DatabaseArgument(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == u"--") {
      break;
    }
    // A trailing --db with no value is passed over; the first --db with a value wins.
    if (argument == u"--db" && i + 1 < arguments.size()) {
      return arguments[i + 1];
    }
    if (argument.startsWith(QStringLiteral("--db="))) {
      // mid(5) drops the five characters of --db=, so a bare --db= yields an empty name, which
      // main treats as no choice.
      return argument.mid(5);
    }
  }
  return {};
}

}  // namespace tessorin::marks_window
