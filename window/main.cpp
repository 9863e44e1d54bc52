// tessorin: the window program. Closing the window ends it; nothing is saved.
#include <QApplication>

#include "desktop/qt_translations.h"
#include "desktop/runtime_folder.h"
#include "form1.h"
#include "version/tessorin_version.h"

int main(int argc, char** argv) {
  tessorin::desktop::EnsureRuntimeFolder();
  QApplication app(argc, argv);
  tessorin::desktop::LoadQtTranslations(app);  // the boxes' menus in the user's language
  QApplication::setApplicationName(QStringLiteral("Tessorin"));
  QApplication::setApplicationVersion(QLatin1String(tessorin::kVersion));
  Form1 form;
  form.show();
  return QApplication::exec();
}
