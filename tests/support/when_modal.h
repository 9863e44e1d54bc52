#pragma once

// Answers a modal dialog the code under test opens and waits on: polled for on the event loop,
// as a teacher would find it on screen.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace tessorin::testing {

/// Once a modal dialog of kind T is open (a new one, not `besides`), calls `answer` with it.
/// Gives up after a minute.
template <typename T>
void WhenModal(QObject* context, std::function<void(T*)> answer, QWidget* besides = nullptr) {
  auto* poll = new QTimer(context);
  auto waited = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, context, [poll, waited, answer, besides] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog != nullptr && dialog != besides && dialog->isVisible()) {
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    } else if (++*waited > 1200) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(50);
}

}  // namespace tessorin::testing
