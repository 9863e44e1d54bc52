#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

/// The client area the window was drawn for, in pixels at 96 dpi.
inline constexpr QSize kForm1ClientSize(858, 658);

/// Where the problems and answers boxes go.
struct SheetBoxPlaces {
  QRect problems;
  QRect answers;
};

/// The boxes' places on a page of the given size: as drawn at the drawn size; on a larger page
/// they take all the extra room, the width shared in proportion to their drawn widths.
[[nodiscard]] SheetBoxPlaces PlaceSheetBoxes(QSize page);

/// The window's content, inside its scroll area: never smaller than the drawn size (the area
/// scrolls instead), and on a larger page the two boxes grow, the other controls staying put.
class SheetPage : public QWidget {
public:
  explicit SheetPage(QWidget* parent = nullptr);

  /// The two boxes to place whenever the page changes size.
  void SetBoxes(QWidget* problems, QWidget* answers);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void PlaceBoxes();

  QWidget* problems_ = nullptr;
  QWidget* answers_ = nullptr;
};
