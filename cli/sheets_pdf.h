#pragma once

#include <QString>

#include "worksheet/worksheet_layout.h"

class QIODevice;

namespace tessorin::cli {

/// How one set is laid out on A4 paper.
struct PrintLayout {
  double fontPoints = 0;         // sized so the widest problem line fills the printable width
  int sheetsPerProblemPage = 0;  // whole worksheet pages per printed page of problems
  int sheetsPerAnswerPage = 0;   // the same for the answer key
  int printedPages = 0;          // problems, then the key from a new printed page
};

/// Writes one set as a PDF to `device`: the 40 problem pages, then the answer key, in Noto Sans
/// Mono CJK SC, embedded. Needs a QGuiApplication. Returns the layout it used.
PrintLayout WriteSheetsPdf(const Worksheets& sheets, QIODevice& device);

/// Writes the PDF to `path` under a temporary name and renames it when complete. On failure
/// returns false and says why in `error`; no half-written file is left.
[[nodiscard]] bool SaveSheetsPdf(const Worksheets& sheets, const QString& path, QString& error);

}  // namespace tessorin::cli
