#include "page_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "paper/sheet_font.h"

namespace {

using tessorin::marks::kProblemsPerPage;

// The page's rows as it prints them: how many problems each holds, and how wide each is in
// cells of the sheet font, so the window's page looks like the paper in the teacher's hand. A
// group of five is a row of cells of 13, or rows of three and two of 25 for divisions with
// remainder; the closing row holds four.
struct Row {
  int problems;
  std::array<int, 5> widths;
};
std::vector<Row> RowsOf(const tessorin::PageGroups& groups) {
  std::vector<Row> rows;
  for (const tessorin::ProblemKind kind : groups) {
    if (kind == tessorin::ProblemKind::RemainderQuotient) {
      rows.push_back({3, {25, 25, 25, 0, 0}});
      rows.push_back({2, {25, 25, 0, 0, 0}});
    } else {
      rows.push_back({5, {13, 13, 13, 13, 13}});
    }
  }
  rows.push_back({4, {13, 13, 13, 20, 0}});
  return rows;
}

constexpr double kSheetPoints = 11;

}  // namespace

PageSheet::PageSheet(QWidget* parent)
    : QWidget(parent), header_(new QLabel(this)), absentNote_(new QLabel(this)) {
  header_->setObjectName(QStringLiteral("sheetHeader"));
  header_->setFont(tessorin::paper::SheetFont(kSheetPoints));
  header_->setTextFormat(Qt::PlainText);
  absentNote_->setObjectName(QStringLiteral("absentNote"));
  absentNote_->setText(QStringLiteral("缺交：这一页没有交上来"));
  absentNote_->setStyleSheet(QStringLiteral("font-weight: bold"));
  absentNote_->setVisible(false);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(header_);
  column_->addWidget(absentNote_);
  for (int position = 1; position <= kProblemsPerPage; ++position) {
    {
      auto* problem = new QPushButton(this);
      problem->setObjectName(QStringLiteral("problem%1").arg(position));
      problem->setCheckable(true);
      // The keyboard stays in the box where numbers are typed; the mouse toggles problems.
      problem->setFocusPolicy(Qt::NoFocus);
      problem->setFont(tessorin::paper::SheetFont(kSheetPoints));
      problem->setStyleSheet(QStringLiteral(
          "QPushButton { text-align: left; padding: 4px; border: 1px solid #c8c8c8;"
          " background: white; color: black; }"
          "QPushButton:checked { border: 3px solid #b00020; background: #fde4e4; }"
          "QPushButton:disabled { color: #9a9a9a; }"));
      problem->setMinimumWidth(0);
      const int at = position;
      connect(problem, &QPushButton::clicked, this, [this, at] {
        ShowState(at);
        emit Toggled();
      });
      problems_[static_cast<std::size_t>(position - 1)] = problem;
    }
  }
  column_->addStretch();
  Arrange(tessorin::kNormalGroups);
}

void PageSheet::Arrange(const tessorin::PageGroups& groups) {
  if (!lines_.empty() && groups == arranged_) {
    return;
  }
  // Removing a row's layout leaves its buttons to the widget, to be laid out again.
  for (QHBoxLayout* line : lines_) {
    column_->removeItem(line);
    delete line;
  }
  lines_.clear();
  std::size_t next = 0;
  int at = 2;  // below the header and the note
  for (const Row& row : RowsOf(groups)) {
    auto* line = new QHBoxLayout;
    for (int i = 0; i < row.problems; ++i) {
      line->addWidget(problems_[next++], row.widths[static_cast<std::size_t>(i)]);
    }
    column_->insertLayout(at++, line);
    lines_.push_back(line);
  }
  arranged_ = groups;
}

void PageSheet::Show(const QString& header,
                     const std::vector<tessorin::marks::PageProblem>& problems,
                     const tessorin::PageGroups& groups) {
  Arrange(groups);
  header_->setText(header);
  shown_ = problems;
  for (int position = 1; position <= kProblemsPerPage; ++position) {
    ShowState(position);
  }
}

void PageSheet::ShowState(int position) {
  QPushButton* button = problems_[static_cast<std::size_t>(position - 1)];
  const auto index = static_cast<std::size_t>(position - 1);
  if (index >= shown_.size()) {
    button->setText(QString());
    return;
  }
  const auto& problem = shown_[index];
  // The number a teacher types, the problem as printed, its answer on the line below.
  button->setText(QStringLiteral("%1%2  %3\n    = %4")
                      .arg(button->isChecked() ? QStringLiteral("错 ") : QString())
                      .arg(position)
                      .arg(QString::fromStdU16String(problem.problem),
                           QString::fromStdU16String(problem.answer)));
  button->setAccessibleName(QStringLiteral("第 %1 题%2").arg(position).arg(
      button->isChecked() ? QStringLiteral("，错") : QString()));
}

void PageSheet::SetWrong(const std::vector<int>& positions) {
  for (int position = 1; position <= kProblemsPerPage; ++position) {
    problems_[static_cast<std::size_t>(position - 1)]->setChecked(
        std::find(positions.begin(), positions.end(), position) != positions.end());
    ShowState(position);
  }
}

std::vector<int> PageSheet::Wrong() const {
  std::vector<int> wrong;
  for (int position = 1; position <= kProblemsPerPage; ++position) {
    if (problems_[static_cast<std::size_t>(position - 1)]->isChecked()) {
      wrong.push_back(position);
    }
  }
  return wrong;
}

void PageSheet::SetAbsent(bool absent) {
  absentNote_->setVisible(absent);
  for (QPushButton* problem : problems_) {
    problem->setEnabled(!absent);
  }
}
