#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "marks/store/marks_store.h"

class ClassView;
class MarkingPane;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

/// 批改记录: the marks window. Keeps the runs teachers open from their 出题记录.json, marks a
/// worksheet page of a run pupil by pupil (批改), shows what a class's marks say (班级情况),
/// and moves marks between devices and onto a one-page class report.
class MarksWindow : public QWidget {
  Q_OBJECT

public:
  /// Opens the marks database at `databasePath`; one that cannot be opened is said in one line
  /// and the window does nothing else with it.
  explicit MarksWindow(const QString& databasePath, QWidget* parent = nullptr);
  ~MarksWindow() override;

  /// Whether the database is open.
  [[nodiscard]] bool HasDatabase() const { return store_ != nullptr; }

  /// Keeps the run a 出题记录.json records and chooses it; a bad file is said in one line.
  void OpenRunRecord(const QString& path);
  /// Writes every class's marks to `path` as a marks file, whole or not at all.
  void ExportMarks(const QString& path);
  /// Merges a marks file, the later mark kept at each place, and says what changed.
  void ImportMarks(const QString& path);
  /// Writes the chosen class's report to `path`.
  void ExportClassReport(const QString& path);

private:
  void ChooseRecordFile();
  void ChooseExportFile();
  void ChooseImportFile();
  void ChooseReportFile();
  void FillClasses(const QString& wanted);
  void ClassChosen();
  void RunChosen();
  void RunsChanged();
  void PageChosen();
  void RefreshClassView();
  void Remember() const;
  void Say(const QString& line);
  void ShowError(const QString& line);
  [[nodiscard]] std::string ChosenClass() const;
  [[nodiscard]] QString FileFolder() const;

  QComboBox* classBox_;
  QComboBox* runBox_;
  QSpinBox* pageBox_;
  QPushButton* openRecordButton_;
  QPushButton* exportMarksButton_;
  QPushButton* importMarksButton_;
  QPushButton* reportButton_;
  QTabWidget* tabs_;
  MarkingPane* marking_;
  ClassView* classView_;
  QLabel* statusLabel_;
  QLabel* errorLabel_;

  QString databasePath_;
  std::unique_ptr<tessorin::marks::MarksStore> store_;
  std::vector<tessorin::marks::RunRecord> runs_;  // of the chosen class, the newest first
  bool classViewStale_ = true;
  bool choosing_ = false;  // the boxes are being filled, not chosen by the teacher
};
