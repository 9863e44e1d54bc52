#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tessorin::desktop {

/// Where a window opens on a screen.
struct Placement {
  bool centred = true;
  QRect client;         // when centred: the client area, centred on the free area
  QPoint frameTopLeft;  // otherwise: where the frame's top-left corner goes
};

/// Centred when the client area and its frame fit the screen's free area, as a window normally
/// opens; otherwise the frame's top-left corner goes to the free area's top-left, so the title
/// bar is always within reach (centring a window taller than the screen would push it above).
[[nodiscard]] Placement PlaceWindow(QSize client, QMargins frame, QRect available);

/// Sizes and places a window that is about to be shown, on its screen, estimating its frame.
void OpenPlaced(QWidget& window, QSize client);

}  // namespace tessorin::desktop
