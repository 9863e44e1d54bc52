// tessorin-marks: marks a class's worksheets pupil by pupil and shows what the marks say.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "command_line.h"
#include "desktop/qt_translations.h"
#include "desktop/runtime_folder.h"
#include "marks/store/marks_store.h"
#include "marks_window.h"
#include "version/tessorin_version.h"

int main(int argc, char** argv) {
  tessorin::desktop::EnsureRuntimeFolder();
  if (const std::optional<int> answered =
          tessorin::marks_window::AnswerInformationOptions(argc, argv)) {
    return *answered;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessorin 批改记录"));
  QApplication::setApplicationVersion(QLatin1String(tessorin::kVersion));
  tessorin::desktop::LoadQtTranslations(app);  // the file dialogs in the user's language
  // The window's words are Chinese whatever the desktop's language, and so are paper's.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  QString database = tessorin::marks_window::DatabaseArgument(QApplication::arguments());
  if (database.isEmpty()) {
    // The user's own data folder is made on first use; a folder named with --db never is.
    database = tessorin::marks::MarksStore::DefaultPath();
    QDir().mkpath(QFileInfo(database).absolutePath());
  }
  MarksWindow window(database);
  window.show();
  return QApplication::exec();
}
