#pragma once

#include <QWidget>
#include <vector>

#include "marks/rules/class_figures.h"

class QChart;
class QChartView;
class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QTableWidget;

/// 班级情况: what a class's marks show, as FiguresOf and KindsOnPage count it. The share wrong
/// of each kind, each pupil's small line over the pages marked (the weakest first), the problems
/// most of the class got wrong, and one chosen pupil's kinds over their pages.
class ClassView : public QWidget {
  Q_OBJECT

public:
  explicit ClassView(QWidget* parent = nullptr);
  ~ClassView() override;

  /// Shows the figures of `marks`, all of one class, in the order ClassMarks gives them.
  void Show(std::vector<tessorin::marks::PageMark> marks);

  /// The charts shown, for the report's and the tests' eyes.
  [[nodiscard]] const QChart* KindChart() const;
  [[nodiscard]] std::vector<const QChart*> PupilCharts() const;
  [[nodiscard]] const QChart* PupilKindsChart() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void ShowPupil(int index);
  // Places the pupils' small charts in as many columns as the view's width holds.
  void LayOutPupils();

  QLabel* summary_;
  QChartView* kindView_;
  QGraphicsView* pupilsView_;
  QGraphicsScene* pupilsScene_;
  QTableWidget* hardest_;
  QComboBox* pupilBox_;
  QChartView* pupilKindsView_;
  std::vector<QChart*> pupilCharts_;  // owned by the scene
  std::vector<tessorin::marks::PageMark> marks_;
  tessorin::marks::ClassFigures figures_;
};
