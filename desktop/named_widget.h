#pragma once

#include <QString>
#include <QWidget>
#include <utility>

namespace tessorin::desktop {

/// A new child widget of `parent`, named so that tests and screen readers can find it.
template <typename Widget, typename... Arguments>
Widget* MakeNamed(QWidget* parent, const char* name, Arguments&&... arguments) {
  auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace tessorin::desktop
