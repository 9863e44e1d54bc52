#pragma once

#include <QString>

namespace tessorin::roster {

/// Why a class list was refused, with what a teacher needs to put it right.
struct RosterError {
  enum class Kind {
    CannotRead,      // detail: the system's reason
    TooLarge,        // the file, or an .xlsx unpacked, is past its limit
    NotText,         // line: bytes valid in none of the encodings read
    BadWorkbook,     // detail: what is wrong with the .xlsx
    UnclosedQuote,   // line: a CSV field opens a quote and never closes it
    NeedsHeader,     // detail: the number of columns
    NoNameColumn,    // the header row names no name column
    EmptyName,       // line
    DigitsOnlyName,  // line, detail: the name
    NoPupils,
    TooManyPupils,
  };
  Kind kind = Kind::NoPupils;
  QString path;
  int line = 0;  // from 1; 0 when no one line is to blame
  QString detail;
};

/// One line in English, for the command line.
[[nodiscard]] QString EnglishText(const RosterError& error);

/// One line in Chinese, for the print window.
[[nodiscard]] QString ChineseText(const RosterError& error);

}  // namespace tessorin::roster
