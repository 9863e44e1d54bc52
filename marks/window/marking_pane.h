#pragma once

#include <QWidget>
#include <optional>

#include "marks/rules/run_record.h"
#include "marks/store/marks_store.h"

class PageSheet;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

/// Marks one worksheet page of a run, pupil by pupil in list order: the pupil's page as printed
/// with its answers, the wrong problems typed as numbers or clicked, the time from the header,
/// and Enter to keep the mark and go on. Every pupil is kept on Enter, so closing loses nothing;
/// a pupil gone back to shows the mark kept for them.
class MarkingPane : public QWidget {
  Q_OBJECT

public:
  explicit MarkingPane(QWidget* parent = nullptr);

  /// Marks `page` of `run` in `store` (which outlives this), starting at the first pupil
  /// without a mark on it.
  void ShowPage(tessorin::marks::MarksStore& store, const tessorin::marks::RunRecord& run,
                int page);
  /// Shows nothing: no run is chosen.
  void Clear();
  /// The pupil shown, an index into the run's pupils; nothing when none is.
  [[nodiscard]] std::optional<std::size_t> CurrentPupil() const;

signals:
  /// A mark was kept.
  void Saved();
  /// A mark could not be kept: one line saying why.
  void Failed(const QString& line);

private:
  void ShowPupil(std::size_t index);
  void SaveAndNext();
  void AllRight();
  void Absent();
  void Previous();
  // Keeps the shown pupil's mark; false, said, when it cannot be.
  bool Keep(bool absent);
  void Next();
  void WrongTyped();
  void ProblemClicked();
  void ShowStatus(std::size_t index, const std::optional<tessorin::marks::PageMark>& mark);
  [[nodiscard]] tessorin::marks::MarkPlace PlaceOf(std::size_t index) const;

  QListWidget* pupilList_;
  QLabel* pupilLabel_;
  PageSheet* sheet_;
  QLineEdit* wrongBox_;
  QLineEdit* minutesBox_;
  QLineEdit* secondsBox_;
  QPushButton* allRightButton_;
  QPushButton* absentButton_;
  QPushButton* previousButton_;
  QPushButton* saveButton_;
  QLabel* noteLabel_;

  tessorin::marks::MarksStore* store_ = nullptr;
  tessorin::marks::RunRecord run_;
  int page_ = 1;
  std::optional<std::size_t> current_;
};
