#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "marks/rules/page_problems.h"
#include "marks/rules/problem_kinds.h"

class QLabel;
class QPushButton;

/// One pupil's worksheet page as printed, in the sheet font: its header, then its 34 problems
/// in the page's rows, each with its number and, beside it, the right answer. A click on a
/// problem marks it wrong or right again; a wrong one says 错 and is framed, not only coloured.
class PageSheet : public QWidget {
  Q_OBJECT

public:
  explicit PageSheet(QWidget* parent = nullptr);

  /// Shows a page: its header line and its problems (34 of them, or none to show nothing).
  void Show(const QString& header, const std::vector<tessorin::marks::PageProblem>& problems);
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

  QLabel* header_;
  QLabel* absentNote_;
  std::array<QPushButton*, tessorin::marks::kProblemsPerPage> problems_{};
  std::vector<tessorin::marks::PageProblem> shown_;
};
