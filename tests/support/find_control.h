#pragma once

// Finds a window's control by its object name, as the windows' tests address them.

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace tessorin::testing {

/// The control of kind T named `name` in `window`; stops the test run when there is none.
template <typename T>
T* FindControl(const QWidget& window, const char* name) {
  auto* control = window.findChild<T*>(QString::fromLatin1(name));
  if (control == nullptr) {
    qFatal("no control %s", name);
  }
  return control;
}

}  // namespace tessorin::testing
