/*
 * Runs the marks commands against a marks database: import merges a marks file or run record into
 * it, export writes it out again as a marks file, and the report draws one class's marks as a PDF.
 * Each command opens the store through OpenStore, which says why when it cannot. Each returns 0,
 * kUsageError for bad input or an unknown class, and kWriteError when the store or the target
 * cannot be opened or written. Files to import pass ReadMarksBytes, which caps their size, before
 * they are parsed.
 */
#include "marks_commands.h"

#include <QFile>
#include <QFileInfo>

#include "marks/rules/marks_file.h"
#include "marks/report/class_report.h"
#include "marks/rules/record_limits.h"
#include "marks/store/marks_store.h"
#include "paper/pdf_target.h"
#include "sheets_commands.h"
#include "sheets_language.h"

namespace tessorin::cli {
namespace {

// Chooses the Chinese or English fault text by InChinese and names the file's kind in that
// language.
QString FileFault(marks::FileFault fault, const char* english, const char* chinese) {
  return QString::fromStdString(InChinese() ? marks::ChineseFileFault(fault, chinese)
                                            : marks::EnglishFileFault(fault, english));
}

std::unique_ptr<marks::MarksStore> OpenStore(const QString& path) {
  marks::StoreFault fault{};
  QString detail;
  auto store = marks::MarksStore::Open(path, fault, &detail);
  if (!store) {
    Complain(InChinese() ? marks::ChineseStoreFault(fault, path)
                         : marks::EnglishStoreFault(fault, path));
  }
  return store;
}

// The file's bytes, when it is a regular file no larger than any marks file may be.
std::optional<QByteArray> ReadMarksBytes(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    Complain(Sheets::tr("%1 is not a file that can be read").arg(path));
    return std::nullopt;
  }
  // The size comes from the file's metadata, so an oversized file is refused before any of it is
  // read.
  if (static_cast<std::size_t>(info.size()) > marks::limits::kMarksFileBytes) {
    Complain(path + QStringLiteral(": ") + FileFault(marks::FileFault::kTooLarge, "marks file",
                                                     "批改记录文件"));
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Complain(Sheets::tr("cannot read %1: %2").arg(path, file.errorString()));
    return std::nullopt;
  }
  // Capped at one byte past the limit, so a file that grew after the size check is still read into
  // bounded memory.
  return file.read(static_cast<qint64>(marks::limits::kMarksFileBytes) + 1);
}

}  // namespace

int ImportMarks(const SheetsOptions& options) {
  const std::optional<QByteArray> bytes = ReadMarksBytes(options.marksFile);
  if (!bytes) {
    return kUsageError;
  }
  const std::string_view text(bytes->constData(), static_cast<std::size_t>(bytes->size()));
  marks::MarksReading reading = marks::ReadMarksFile(text);
  // A run's record is taken too: its run is kept, ready for marking.
  if (!reading.file && reading.fault == marks::FileFault::kNotOurs) {
    marks::RecordReading record = marks::ReadRunRecord(text);
    if (record.record) {
      // The record becomes a marks file holding that one run and no marks.
      reading.file = marks::MarksFile{{std::move(*record.record)}, {}};
    } else if (record.fault != marks::FileFault::kNotOurs) {
      Complain(options.marksFile + QStringLiteral(": ") +
               FileFault(record.fault, "run record", "出题记录"));
      return kUsageError;
    }
  }
  if (!reading.file) {
    Complain(options.marksFile + QStringLiteral(": ") +
             FileFault(reading.fault, "marks file", "批改记录文件"));
    return kUsageError;
  }
  // The database is opened only after the input has parsed, so bad input never touches it.
  const auto store = OpenStore(options.marksDb);
  if (!store) {
    return kWriteError;
  }
  const std::optional<marks::MergeCount> count = store->Import(*reading.file);
  if (!count) {
    Complain(Sheets::tr("cannot write %1: %2").arg(options.marksDb, store->LastError()));
    return kWriteError;
  }
  std::fputs(Sheets::tr("%1 runs; marks: %2 added, %3 replaced, %4 kept\n")
                 .arg(reading.file->runs.size())
                 .arg(count->added)
                 .arg(count->replaced)
                 .arg(count->kept)
                 .toUtf8()
                 .constData(),
             stdout);
  return 0;
}

int ExportMarks(const SheetsOptions& options) {
  const auto store = OpenStore(options.marksDb);
  if (!store) {
    return kWriteError;
  }
  // With no --class the name is empty, and the export covers every class.
  const std::string className = options.classGiven ? options.classText.toStdString() : "";
  const marks::MarksFile file = store->Export(className);
  // Only a named class that yields no runs and no marks is an error; without --class an empty
  // database gives an empty marks file.
  if (options.classGiven && file.runs.empty() && file.marks.empty()) {
    Complain(Sheets::tr("the marks database holds no class %1").arg(options.classText));
    return kUsageError;
  }
  QString error;
  if (!paper::WriteToTarget(options.marksFile,
                            QByteArray::fromStdString(marks::MarksFileText(file)), error)) {
    Complain(Sheets::tr("cannot write %1: %2").arg(options.marksFile, error));
    return kWriteError;
  }
  return 0;
}

int WriteMarksReport(const SheetsOptions& options) {
  const auto store = OpenStore(options.marksDb);
  if (!store) {
    return kWriteError;
  }
  // The class text is used as it stands here, with no check of classGiven.
  const std::string className = options.classText.toStdString();
  const std::vector<marks::PageMark> marks = store->ClassMarks(className);
  if (marks.empty()) {
    Complain(Sheets::tr("the marks database holds no marks of class %1").arg(options.classText));
    return kUsageError;
  }
  QString error;
  if (!marks::WriteClassReport(marks, className, options.pdfPath, error)) {
    Complain(Sheets::tr("cannot write %1: %2").arg(options.pdfPath, error));
    return kWriteError;
  }
  return 0;
}

bool WantsCharts(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    // Stops at "--", so an operand that only looks like the option is not counted.
    if (argument == u"--") {
      break;
    }
    // startsWith also matches "--marks-report=..." and any longer option that begins with these
    // characters.
    if (argument.startsWith(u"--marks-report")) {
      return true;
    }
  }
  return false;
}

}  // namespace tessorin::cli
