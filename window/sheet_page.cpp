/*
 * Lays out the sheet's two boxes: PlaceSheetBoxes works out their rectangles from the page size,
 * and SheetPage applies them when the boxes are set and on every resize.
 */
#include "sheet_page.h"

namespace {

constexpr QRect kProblemsDrawn(8, 64, 545, 585);
constexpr QRect kAnswersDrawn(560, 64, 289, 585);

}  // namespace

SheetBoxPlaces PlaceSheetBoxes(QSize page) {
  const QSize extra = (page - kForm1ClientSize).expandedTo(QSize(0, 0));
  // Only growth counts, since a smaller page is clamped to zero extra. For example, 100 extra
  // pixels of width give the problems box 100 * 545 / 834 = 65 more; the answers box moves right
  // 65 and widens by the other 35.
  const int problemsExtra =
      extra.width() * kProblemsDrawn.width() / (kProblemsDrawn.width() + kAnswersDrawn.width());
  return {kProblemsDrawn.adjusted(0, 0, problemsExtra, extra.height()),
          kAnswersDrawn.adjusted(problemsExtra, 0, extra.width(), extra.height())};
}

SheetPage::SheetPage(QWidget* parent) : QWidget(parent) { setMinimumSize(kForm1ClientSize); }

void SheetPage::SetBoxes(QWidget* problems, QWidget* answers) {
  problems_ = problems;
  answers_ = answers;
  PlaceBoxes();
}

void SheetPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceBoxes();
}

void SheetPage::PlaceBoxes() {
  // Resizes that come before SetBoxes place nothing.
  if (problems_ == nullptr || answers_ == nullptr) {
    return;
  }
  const SheetBoxPlaces places = PlaceSheetBoxes(size());
  problems_->setGeometry(places.problems);
  answers_->setGeometry(places.answers);
}
