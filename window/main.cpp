// tessorin: the window program. Closing the window ends it; nothing is saved.
#include <QApplication>

#include "form1.h"

int main(int argc, char** argv) {
  const QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessorin"));
  QApplication::setApplicationVersion(QStringLiteral("1.00"));
  Form1 form;
  form.show();
  return QApplication::exec();
}
