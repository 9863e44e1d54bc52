#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "marks/rules/page_problems.h"
#include "marks/rules/problem_kinds.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QPushButton;

/// One pupil's worksheet page as printed, in the sheet font: its header, then its 34 problems
/// in the page's rows, each with its number and, beside it, the right answer. A click on a
/// problem marks it wrong or right again; a wrong one says 错 and is framed, not only coloured.
class PageSheet : public QWidget {
  Q_OBJECT

public:
  explicit PageSheet(QWidget* parent = nullptr);

  /// Shows a page: its header line and its problems (34 of them, or none to show nothing), in
  /// the rows of a page of `groups`.
  void Show(const QString& header, const std::vector<tessorin::marks::PageProblem>& problems,
            const tessorin::PageGroups& groups = tessorin::kNormalGroups);
  /// Marks these positions (1 to 34) wrong and every other right.
  void SetWrong(const std::vector<int>& positions);
  /// The positions marked wrong, ascending.
  [[nodiscard]] std::vector<int> Wrong() const;
  /// The page was not handed in: its problems are greyed out and say so.
  void SetAbsent(bool absent);

signals:
  /// The teacher clicked a problem.
  void Toggled();

private:
  void ShowState(int position);
  void Arrange(const tessorin::PageGroups& groups);

  QVBoxLayout* column_ = nullptr;
  std::vector<QHBoxLayout*> lines_;  // the rows, as arranged for `arranged_`
  tessorin::PageGroups arranged_{};
  QLabel* header_;
  QLabel* absentNote_;
  std::array<QPushButton*, tessorin::marks::kProblemsPerPage> problems_{};
  std::vector<tessorin::marks::PageProblem> shown_;
};
