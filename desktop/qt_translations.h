#pragma once

#include <QLocale>

class QCoreApplication;

namespace tessorin::desktop {

/// Installs Qt's own translations for `locale` (qtbase_*.qm from Qt's translations folder), so
/// standard menus and dialogs speak the user's language. False when none is installed for it.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace tessorin::desktop
