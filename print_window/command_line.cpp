#include "command_line.h"

#include <cstdio>
#include <cstring>

#include "version/tessorin_version.h"

namespace tessorin::print {

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      std::fputs(
          "Usage: tessorin-print [--marks DB] [FILE]\n"
          "Puts multiplication and division worksheets for a whole class on paper: one PDF per\n"
          "pupil, or one print job. FILE, a class list (text, CSV, TSV, .xlsx, .ods or .xls),\n"
          "is opened at start.\n\n"
          "      --marks DB  The marks database that 按错题练习 (practice aimed at errors)\n"
          "                  reads, in place of the user's own.\n"
          "  -h, --help       Print this help and exit.\n"
          "  -v, --version    Print the version and exit.\n",
          stdout);
      return 0;
    }
    if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
      std::printf("tessorin-print %s\n", kVersion);
      return 0;
    }
  }
  return std::nullopt;
}

QString ClassListArgument(const QStringList& arguments) {
  bool optionsEnded = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (!optionsEnded && argument == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument == u"--marks") {
      ++i;  // its database, not a class list
    } else if (optionsEnded || !argument.startsWith(u'-')) {
      return argument;
    }
  }
  return {};
}

QString MarksDatabaseArgument(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size() && arguments[i] != u"--"; ++i) {
    if (arguments[i] == u"--marks" && i + 1 < arguments.size()) {
      return arguments[i + 1];
    }
    if (arguments[i].startsWith(u"--marks=")) {
      return arguments[i].mid(8);
    }
  }
  return {};
}

}  // namespace tessorin::print
