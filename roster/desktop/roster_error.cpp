#include "roster_error.h"

#include "qt_text/qt_text.h"

namespace tessorin::roster {

QString EnglishText(const RosterError& error) {
  return ToQString(EnglishMessage(error, View(error.path)));
}

QString ChineseText(const RosterError& error) {
  return ToQString(ChineseMessage(error, View(error.path)));
}

}  // namespace tessorin::roster
