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

QSize FitClient(QSize client, QMargins frame, QRect available, int scrollBarExtent) {
  const QSize room = available.size().shrunkBy(frame);
  QSize fitted = client.boundedTo(room);
  if (fitted.height() < client.height()) {
    fitted.setWidth(qMin(fitted.width() + scrollBarExtent, room.width()));
  }
  if (fitted.width() < client.width()) {
    fitted.setHeight(qMin(fitted.height() + scrollBarExtent, room.height()));
  }
  return fitted;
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
    const int scrollBarExtent =
        window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    window.resize(FitClient(client, kLikelyFrame, screen->availableGeometry(), scrollBarExtent));
    window.move(place.frameTopLeft);  // a window's position is its frame's
  }
}

}  // namespace tessorin::desktop
