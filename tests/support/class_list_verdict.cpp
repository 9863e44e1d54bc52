// What the desktop makes of class-list files, one JSON line each, in the shape the web page's
// reading gives: {"pupils":[[class, name, line]…], "note": …, "listClass": the class a title or
// sheet name gives} or {"error": one Chinese line}.
// The web tests hold the page's verdict on the same files to these.
//   class_list_verdict FILE...
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "qt_text/qt_text.h"
#include "roster/desktop/roster.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (const QString& path : app.arguments().mid(1)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
      return 2;
    }
    const QByteArray bytes = file.read(10 * 1024 * 1024 + 1);
    tessorin::roster::Roster roster;
    tessorin::roster::RosterError error;
    // Named as the page names a list: by its file name alone.
    const QString name = QFileInfo(path).fileName();
    QJsonObject verdict;
    if (tessorin::roster::ReadRosterBytes(bytes, name, QStringLiteral("班级"), roster, error)) {
      QJsonArray pupils;
      for (const tessorin::roster::Pupil& pupil : roster.pupils) {
        pupils.append(QJsonArray{pupil.classText, pupil.nameText, pupil.line});
      }
      verdict[QStringLiteral("pupils")] = pupils;
      verdict[QStringLiteral("note")] =
          tessorin::ToQString(tessorin::roster::ChineseListNote(tessorin::View(roster.sheetName),
                                                               roster.skippedLines));
      const bool named = roster.classSource == tessorin::roster::ClassSource::Title ||
                         roster.classSource == tessorin::roster::ClassSource::Sheet;
      verdict[QStringLiteral("listClass")] = named ? roster.classes.front() : QString();
    } else {
      verdict[QStringLiteral("error")] = tessorin::roster::ChineseText(error);
    }
    std::fputs(QJsonDocument(verdict).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
