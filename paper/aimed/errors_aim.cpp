#include "errors_aim.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace tessorin::paper {

std::string MarkedDay(const std::string& marked) {
  const QDateTime when = QDateTime::fromString(QString::fromStdString(marked), Qt::ISODateWithMs);
  return when.toLocalTime().date().toString(Qt::ISODate).toStdString();
}

std::optional<SetAim> SetAimOf(const std::optional<marks::MarksAim>& aim) {
  if (!aim) {
    return std::nullopt;
  }
  return SetAim{aim->weights, MarkedDay(aim->lastMarked)};
}

std::size_t AimAtErrors(const marks::MarksStore& store, std::vector<Pupil>& pupils,
                        bool sameSet) {
  // The marks name classes and pupils as the pages print them: cleaned.
  std::map<std::string, std::vector<marks::PageMark>> classMarks;
  std::map<std::string, std::optional<SetAim>> classAims;
  std::size_t aimed = 0;
  for (Pupil& pupil : pupils) {
    const std::string className = CleanedEntry(pupil.classText).toStdString();
    if (!classMarks.contains(className)) {
      classMarks[className] = store.ClassMarks(className);
      if (sameSet) {
        classAims[className] = SetAimOf(marks::ClassAim(classMarks[className]));
      }
    }
    pupil.aim = sameSet ? classAims[className]
                        : SetAimOf(marks::PupilAim(marks::MarksOf(
                              classMarks[className], CleanedEntry(pupil.nameText).toStdString())));
    if (pupil.aim) {
      ++aimed;
    }
  }
  return aimed;
}

std::unique_ptr<marks::MarksStore> OpenMarksToAim(const QString& path, QString& why) {
  const QString shown = QDir::toNativeSeparators(path);
  // Opening makes a missing database: here there would be no marks in it, only a new file.
  if (!QFileInfo(path).isFile()) {
    why = QStringLiteral("找不到批改记录 %1：先在“批改记录”里批改几页练习，才能按错题练习。")
              .arg(shown);
    return nullptr;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) ||
      file.read(16) != QByteArray::fromRawData("SQLite format 3\0", 16)) {
    why = marks::ChineseStoreFault(marks::StoreFault::kCannotOpen, path);
    return nullptr;
  }
  file.close();
  marks::StoreFault fault{};
  auto store = marks::MarksStore::Open(path, fault);
  if (!store) {
    why = marks::ChineseStoreFault(fault, path);
  }
  return store;
}

}  // namespace tessorin::paper
