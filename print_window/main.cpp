// tessorin-print: puts a whole class on paper, one PDF or one print job with every pupil's key.
#include <QApplication>
#include <QLocale>

#include "command_line.h"
#include "desktop/qt_translations.h"
#include "desktop/runtime_folder.h"
#include "paper/allocator_tuning.h"
#include "print_window.h"
#include "version/tessorin_version.h"

int main(int argc, char** argv) {
  tessorin::desktop::EnsureRuntimeFolder();
  if (const std::optional<int> answered = tessorin::print::AnswerInformationOptions(argc, argv)) {
    return *answered;
  }
  tessorin::paper::KeepFreedMemoryForRendering();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessorin 打印"));
  QApplication::setApplicationVersion(QLatin1String(tessorin::kVersion));
  tessorin::desktop::LoadQtTranslations(app);  // the print and file dialogs in the user's language
  // The window's own words are Chinese whatever the desktop's language, so the few it takes from
  // the paper library (a PDF that could not be written) are too.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  PrintWindow window;
  window.SetMarksDatabase(tessorin::print::MarksDatabaseArgument(QApplication::arguments()));
  window.show();
  // A class list opened with a double-click in the file manager arrives here.
  const QString list = tessorin::print::ClassListArgument(QApplication::arguments());
  if (list.isEmpty()) {
    window.RecallPupils();
  } else {
    window.OpenRoster(list);
  }
  return QApplication::exec();
}
