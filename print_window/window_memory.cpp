#include "window_memory.h"

#include <QPrinter>
#include <QSettings>
#include <algorithm>

namespace {

QSettings Settings() {
  return QSettings(QStringLiteral("Tessorin"), QStringLiteral("tessorin-print"));
}

}  // namespace

WindowMemory WindowMemory::Load() {
  const QSettings settings = Settings();
  WindowMemory memory;
  memory.classText = settings.value(QStringLiteral("class")).toString();
  memory.rosterFolder = settings.value(QStringLiteral("rosterFolder")).toString();
  memory.chosenFolder = settings.value(QStringLiteral("folder")).toString();
  const int parts = settings.value(QStringLiteral("paper/parts"), 2).toInt();
  memory.choice.parts = parts == 0   ? tessorin::paper::Parts::Problems
                        : parts == 1 ? tessorin::paper::Parts::Answers
                                     : tessorin::paper::Parts::Both;
  memory.choice.keysAtEnd = settings.value(QStringLiteral("paper/keysAtEnd"), true).toBool();
  const auto sheets = tessorin::paper::SheetRangeNamed(
      settings.value(QStringLiteral("paper/sheets"), QStringLiteral("1-40"))
          .toString()
          .toStdU16String());
  memory.choice.layout.sheets = sheets.value_or(tessorin::paper::SheetRange{});
  memory.choice.layout.roomy = settings.value(QStringLiteral("paper/roomy"), false).toBool();
  memory.printerName = settings.value(QStringLiteral("printer/name")).toString();
  memory.rememberCopies = settings.value(QStringLiteral("printer/rememberCopies"), false).toBool();
  // Copies not asked to be kept are one: a forgotten 2 must not double the next class's paper.
  memory.copies =
      memory.rememberCopies
          ? std::clamp(settings.value(QStringLiteral("printer/copies"), 1).toInt(), 1, kMaxCopies)
          : 1;
  memory.duplex = std::clamp(settings.value(QStringLiteral("printer/duplex"), 0).toInt(), 0, 3);
  return memory;
}

void WindowMemory::Save() const {
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("class"), classText);
  settings.setValue(QStringLiteral("rosterFolder"), rosterFolder);
  settings.setValue(QStringLiteral("folder"), chosenFolder);
  settings.setValue(QStringLiteral("paper/parts"), static_cast<int>(choice.parts));
  settings.setValue(QStringLiteral("paper/keysAtEnd"), choice.keysAtEnd);
  settings.setValue(
      QStringLiteral("paper/sheets"),
      QStringLiteral("%1-%2").arg(choice.layout.sheets.first).arg(choice.layout.sheets.last));
  settings.setValue(QStringLiteral("paper/roomy"), choice.layout.roomy);
  settings.setValue(QStringLiteral("printer/name"), printerName);
  settings.setValue(QStringLiteral("printer/rememberCopies"), rememberCopies);
  settings.setValue(QStringLiteral("printer/copies"), rememberCopies ? copies : 1);
  settings.setValue(QStringLiteral("printer/duplex"), duplex);
}

void WindowMemory::TakeFrom(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    printerName = printer.printerName();
  }
  copies = std::clamp(printer.copyCount(), 1, kMaxCopies);
  duplex = static_cast<int>(printer.duplex());
}

void WindowMemory::GiveTo(QPrinter& printer) const {
  if (!printerName.isEmpty()) {
    printer.setPrinterName(printerName);
  }
  printer.setCopyCount(copies);
  printer.setDuplex(static_cast<QPrinter::DuplexMode>(duplex));
}
