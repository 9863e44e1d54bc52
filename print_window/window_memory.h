#pragma once

#include <QString>

#include "paper/plan/paper_parts.h"

class QPrinter;

/// What the print window remembers from one session to the next (QSettings): the class, where
/// the last class list came from, a folder the teacher chose, what goes on paper, and the
/// printer with its sides, and its copies when the teacher asked for them to be kept.
struct WindowMemory {
  static constexpr int kMaxCopies = 999;

  QString classText;
  QString rosterFolder;
  QString chosenFolder;  // empty: the folder for each class and day
  tessorin::paper::PaperChoice choice;
  QString printerName;
  int copies = 1;  // kept only while rememberCopies
  bool rememberCopies = false;
  int duplex = 0;  // QPrinter::DuplexMode

  [[nodiscard]] static WindowMemory Load();
  void Save() const;

  /// The printer's settings worth keeping, and back.
  void TakeFrom(const QPrinter& printer);
  void GiveTo(QPrinter& printer) const;
};
