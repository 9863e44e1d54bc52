#include "aimed_pupils.h"

#include "paper/aimed/errors_aim.h"

namespace tessorin::print {

std::optional<QString> AimPupils(const QString& marksPath, std::vector<paper::Pupil>& pupils,
                                 bool sameSet, QString& why) {
  const auto store = paper::OpenMarksToAim(marksPath, why);
  if (!store) {
    return std::nullopt;
  }
  const std::size_t aimed = paper::AimAtErrors(*store, pupils, sameSet);
  const std::size_t all = pupils.size();
  if (sameSet) {
    if (aimed == 0) {
      return QStringLiteral("按错题练习：批改记录里全班都没有错题，照常出题。");
    }
    if (aimed == all) {
      return QStringLiteral("按错题练习：全班同一套题，按全班的错题出题。");
    }
    // A list of several classes: each class's set follows its own marks.
    return QStringLiteral("按错题练习：%1 名学生中 %2 名的班级按全班的错题出题，其余照常出题。")
        .arg(all)
        .arg(aimed);
  }
  if (aimed == 0) {
    return QStringLiteral("按错题练习：批改记录里这 %1 名学生都没有错题，照常出题。").arg(all);
  }
  if (aimed == all) {
    return QStringLiteral("按错题练习：%1 名学生都按错题出题。").arg(all);
  }
  return QStringLiteral("按错题练习：%1 名学生中 %2 名按错题出题，其余照常出题。")
      .arg(all)
      .arg(aimed);
}

}  // namespace tessorin::print
