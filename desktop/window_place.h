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

/// The client area of a window whose content scrolls, cut to what the free area holds inside the
/// frame. A side that is cut gains a scroll bar's width on the other, where there is room, so
/// only the one bar shows.
[[nodiscard]] QSize FitClient(QSize client, QMargins frame, QRect available, int scrollBarExtent);

/// Sizes and places a window that is about to be shown, on its screen, estimating its frame. On
/// a screen too small for it the window is cut to the free area (FitClient), so its content
/// must scroll.
void OpenPlaced(QWidget& window, QSize client);

}  // namespace tessorin::desktop
