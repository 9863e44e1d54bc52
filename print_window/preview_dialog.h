#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <atomic>
#include <vector>

#include "paper/paper_set.h"
#include "paper/plan/job_plan.h"
#include "paper/plan/paper_parts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

/// The print job as the printer gets it, a page at a time. The job is laid out, and each page
/// drawn when it is shown, off the window's thread: a class of any size opens at once, the
/// keyboard and 关闭 stay live, and memory holds one page, not the job. 打印… closes it and
/// hands over to the window's one way of printing.
class PreviewDialog : public QDialog {
  Q_OBJECT

public:
  /// `sets` must stay unchanged while the dialog lives.
  PreviewDialog(const std::vector<tessorin::paper::PaperSet>& sets,
                const tessorin::paper::PaperChoice& choice, bool twoSided, int copies,
                QWidget* parent = nullptr);
  ~PreviewDialog() override;
  PreviewDialog(const PreviewDialog&) = delete;
  PreviewDialog& operator=(const PreviewDialog&) = delete;

  /// The job's pages: 0 while it is still being laid out.
  [[nodiscard]] int PageCount() const noexcept { return plan_.pages; }
  /// The page on show (from 1) and its drawing, once drawn.
  [[nodiscard]] int Page() const noexcept { return shownPage_; }
  [[nodiscard]] const QImage& PageImage() const noexcept { return shownImage_; }
  /// Whether the teacher pressed 打印….
  [[nodiscard]] bool PrintRequested() const noexcept { return printRequested_; }

  /// Shows page `page` of the job (from 1), once it is drawn.
  void ShowPage(int page);

signals:
  /// The job is laid out: PageCount() is known.
  void LaidOut();
  /// A page is drawn and shown.
  void PageShown(int page);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Drawn {
    int page = 0;
    QImage image;
  };

  void PlanDone();
  void DrawNext();
  void DrawDone();
  void UpdateCounts();
  [[nodiscard]] int DrawWidth() const;

  const std::vector<tessorin::paper::PaperSet>& sets_;
  const tessorin::paper::PaperChoice choice_;
  const bool twoSided_;
  const int copies_;
  tessorin::paper::JobPlan firstSet_;  // the first set alone: enough for page 1 at once
  tessorin::paper::JobPlan plan_;
  std::atomic<bool> cancel_{false};
  QFutureWatcher<tessorin::paper::JobPlan> planning_;
  QFutureWatcher<Drawn> drawing_;
  int wantedPage_ = 1;
  int shownPage_ = 0;
  QImage shownImage_;

  QSpinBox* pageBox_;
  QLabel* pagesLabel_;
  QComboBox* pupilBox_;
  QPushButton* previousButton_;
  QPushButton* nextButton_;
  QScrollArea* scroll_;
  QLabel* pageView_;
  QLabel* countsLabel_;
  QPushButton* printButton_;
  bool printRequested_ = false;
};
