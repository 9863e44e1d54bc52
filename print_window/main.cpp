// tessorin-print: puts a whole class on paper, one PDF or one print job with every pupil's key.
#include <QApplication>

#include "desktop/qt_translations.h"
#include "paper/allocator_tuning.h"
#include "print_window.h"

int main(int argc, char** argv) {
  tessorin::paper::KeepFreedMemoryForRendering();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessorin 打印"));
  QApplication::setApplicationVersion(QStringLiteral("1.00"));
  tessorin::desktop::LoadQtTranslations(app);  // the print and file dialogs in the user's language
  PrintWindow window;
  window.show();
  return QApplication::exec();
}
