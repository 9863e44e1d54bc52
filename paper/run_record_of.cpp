#include "run_record_of.h"

#include <QDate>
#include <QDateTime>

#include "paper_set.h"
#include "version/tessorin_version.h"

namespace tessorin::paper {
namespace {

QDate RunDate() {
  bool ok = false;
  const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
  return ok ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date()
            : QDate::currentDate();
}

std::string PartName(Parts parts) {
  switch (parts) {
    case Parts::Problems:
      return "problems";
    case Parts::Answers:
      return "answers";
    case Parts::Both:
      return "both";
  }
  return "both";
}

}  // namespace

marks::RunRecord ClassRunRecord(const std::vector<RecordedPupil>& pupils, int firstNumber,
                                std::uint32_t seed, bool sameSet, const PaperLayout& layout,
                                Parts parts, int classFiles) {
  marks::RunRecord record;
  const QString className = pupils.empty() ? QString() : CleanedEntry(pupils.front().classText);
  record.key = {className.toStdString(), seed, pupils.empty() ? 1 : pupils.front().set, sameSet};
  record.firstPage = layout.sheets.first;
  record.lastPage = layout.sheets.last;
  record.part = PartName(parts);
  record.classFiles = classFiles;
  record.date = RunDate().toString(Qt::ISODate).toStdString();
  record.program = std::string("Tessorin ") + kVersion;
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    record.pupils.push_back({firstNumber + static_cast<int>(i),
                             CleanedEntry(pupils[i].nameText).toStdString(), pupils[i].set,
                             pupils[i].aim});
  }
  return record;
}

QString RunRecordFileName() {
  return QString::fromUtf8(marks::kRunRecordName.data(),
                           static_cast<qsizetype>(marks::kRunRecordName.size()));
}

QByteArray RunRecordBytes(const marks::RunRecord& record) {
  return QByteArray::fromStdString(marks::RunRecordText(record));
}

}  // namespace tessorin::paper
