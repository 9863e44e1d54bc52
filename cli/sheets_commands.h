#pragma once

#include "sheets_options.h"

namespace tessorin::cli {

/// Exit statuses of tessorin-sheets.
inline constexpr int kUsageError = 2;  // bad arguments or a bad roster; nothing written
inline constexpr int kWriteError = 1;  // a write failed

/// Writes `count` sets as UTF-8 text to standard output.
int WriteTextSheets(const SheetsOptions& options);

/// Writes one set as a PDF. Needs a QGuiApplication.
int WritePdfSheets(const SheetsOptions& options);

/// Writes one PDF per pupil of a roster. Needs a QGuiApplication.
int WriteRosterSheets(const SheetsOptions& options);

/// Prints one line on standard error, prefixed with the program's name.
void Complain(const QString& text);

}  // namespace tessorin::cli
