/*
 * Fills each requested pupil's aim from the --aimed file, which is either a marks database or a
 * run record. AimRequests looks at the file's first 16 bytes for the SQLite header and hands off
 * to AimFromStore, or to AimFromRecord after a size check. A record also overwrites the options'
 * seed, first set and one-set choice, so the caller must go on with the options as changed here.
 * Every failure is said through Complain and returned as kUsageError.
 */
#include "aimed_requests.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "marks/rules/record_limits.h"
#include "marks/rules/run_record.h"
#include "marks/store/marks_store.h"
#include "paper/aimed/errors_aim.h"
#include "sheets_commands.h"
#include "sheets_language.h"

namespace tessorin::cli {
namespace {

// Record names are looked up in cleaned form, so a typed name matches once it has passed through
// the same CleanedEntry step.
std::string Cleaned(const QString& text) { return paper::CleanedEntry(text).toStdString(); }

int AimFromStore(const SheetsOptions& options, std::vector<paper::Pupil>& requests) {
  marks::StoreFault fault{};
  const auto store = marks::MarksStore::Open(options.aimedPath, fault);
  if (!store) {
    Complain(InChinese() ? marks::ChineseStoreFault(fault, options.aimedPath)
                         : marks::EnglishStoreFault(fault, options.aimedPath));
    return kUsageError;
  }
  paper::AimAtErrors(*store, requests, options.sameSet);
  return 0;
}

int AimFromRecord(SheetsOptions& options, const QByteArray& bytes,
                  std::vector<paper::Pupil>& requests) {
  const marks::RecordReading reading = marks::ReadRunRecord(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!reading.record) {
    Complain(options.aimedPath + QStringLiteral(": ") +
             QString::fromStdString(InChinese()
                                        ? marks::ChineseFileFault(reading.fault, "出题记录")
                                        : marks::EnglishFileFault(reading.fault, "run record")));
    return kUsageError;
  }
  const marks::RunRecord& record = *reading.record;
  // Keyed by the record's names; emplace keeps the first pupil when a name repeats, so a later
  // pupil of the same name is never looked up.
  std::map<std::string, const marks::RecordPupil*> byName;
  for (const marks::RecordPupil& pupil : record.pupils) {
    byName.emplace(pupil.name, &pupil);
  }
  for (paper::Pupil& pupil : requests) {
    // A pupil whose cleaned name is not in the record keeps the aim it came with.
    const auto found = byName.find(Cleaned(pupil.nameText));
    if (found != byName.end()) {
      pupil.aim = found->second->aim;
    }
  }
  // The record's run: the same 题目编号 and sets, whatever was typed.
  options.seed = record.key.seed;
  options.firstSet = record.key.firstSet;
  options.sameSet = record.key.sameSet;
  return 0;
}

}  // namespace

int AimRequests(SheetsOptions& options, std::vector<paper::Pupil>& requests) {
  QFile file(options.aimedPath);
  if (!QFileInfo(options.aimedPath).isFile() || !file.open(QIODevice::ReadOnly)) {
    Complain(Sheets::tr("%1 is not a file that can be read").arg(options.aimedPath));
    return kUsageError;
  }
  // A database is read through SQLite; anything else is taken for a run record, within the
  // size any record has.
  const QByteArray start = file.peek(16);
  // With the length 16, the compared bytes include the NUL that ends the SQLite header; peek
  // leaves the read position at 0 for the record read below.
  if (start == QByteArray::fromRawData("SQLite format 3\0", 16)) {
    file.close();
    const int status = AimFromStore(options, requests);
    if (status == 0) {
      // Counts the pupils whose aim tests true once AimAtErrors has run.
      const auto aimed = std::count_if(requests.begin(), requests.end(),
                                       [](const paper::Pupil& pupil) { return pupil.aim; });
      //: How many of the list's pupils have sets aimed at their errors.
      Complain(Sheets::tr("%1 of %2 pupils' sets aimed at their errors; the rest have none "
                          "marked and get normal sets")
                   .arg(aimed)
                   .arg(requests.size()));
    }
    return status;
  }
  // One byte past the limit tells a file that is too long from one exactly at it: with a limit of
  // N, reading N+1 bytes is refused and N bytes are accepted.
  const QByteArray bytes = file.read(static_cast<qint64>(marks::limits::kRecordBytes) + 1);
  if (static_cast<std::size_t>(bytes.size()) > marks::limits::kRecordBytes) {
    Complain(options.aimedPath + QStringLiteral(": ") +
             QString::fromStdString(
                 InChinese() ? marks::ChineseFileFault(marks::FileFault::kTooLarge, "出题记录")
                             : marks::EnglishFileFault(marks::FileFault::kTooLarge, "run record")));
    return kUsageError;
  }
  return AimFromRecord(options, bytes, requests);
}

}  // namespace tessorin::cli
