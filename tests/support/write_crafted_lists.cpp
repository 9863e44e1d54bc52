// Writes every crafted class list (tests/roster/crafted_lists.h) into the folder named on the
// command line, as <case>.<suffix>, so the web edition's test reads the very bytes the desktop
// test reads.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

#include "roster/crafted_lists.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_crafted_lists FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "write_crafted_lists: cannot make %s\n", argv[1]);
    return 1;
  }
  for (const auto& list : tessorin::testing::crafted::CraftedLists()) {
    const QString name = QString::fromLatin1(list.name) + u'.' + QString::fromLatin1(list.suffix);
    QFile file(folder.filePath(name));
    const QByteArray bytes = list.make();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
      std::fprintf(stderr, "write_crafted_lists: cannot write %s: %s\n", qPrintable(name),
                   qPrintable(file.errorString()));
      return 1;
    }
  }
  return 0;
}
