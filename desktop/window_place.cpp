#include "window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace tessorin::desktop {
namespace {

// The frame is unknown until the window manager draws it; common desktops' title bars are up
// to about 40 pixels, their borders a few.
constexpr QMargins kLikelyFrame(8, 40, 8, 8);

}  // namespace

Placement PlaceWindow(QSize client, QMargins frame, QRect available) {
  const QSize framed = client.grownBy(frame);
  if (framed.width() <= available.width() && framed.height() <= available.height()) {
    return {true, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, available), {}};
  }
  return {false, QRect(available.topLeft() + QPoint(frame.left(), frame.top()), client),
          available.topLeft()};
}

void OpenPlaced(QWidget& window, QSize client) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window.resize(client);
    return;
  }
  const Placement place = PlaceWindow(client, kLikelyFrame, screen->availableGeometry());
  if (place.centred) {
    window.setGeometry(place.client);
  } else {
    window.resize(client);
    window.move(place.frameTopLeft);  // a window's position is its frame's
  }
}

}  // namespace tessorin::desktop
