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
// cells of the sheet font, so the window's page looks like the paper in the teacher's hand.
struct Row {
  int problems;
  std::array<int, 5> widths;
};
constexpr std::array<Row, 8> kRows = {{
    {5, {13, 13, 13, 13, 13}},
    {5, {13, 13, 13, 13, 13}},
    {5, {13, 13, 13, 13, 13}},
    {5, {13, 13, 13, 13, 13}},
    {5, {13, 13, 13, 13, 13}},
    {3, {25, 25, 25, 0, 0}},
    {2, {25, 25, 0, 0, 0}},
    {4, {13, 13, 13, 20, 0}},
}};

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
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header_);
  column->addWidget(absentNote_);
  int position = 1;
  for (const Row& row : kRows) {
    auto* line = new QHBoxLayout;
    for (int i = 0; i < row.problems; ++i, ++position) {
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
      line->addWidget(problem, row.widths[static_cast<std::size_t>(i)]);
      const int at = position;
      connect(problem, &QPushButton::clicked, this, [this, at] {
        ShowState(at);
        emit Toggled();
      });
      problems_[static_cast<std::size_t>(position - 1)] = problem;
    }
    column->addLayout(line);
  }
  column->addStretch();
}

void PageSheet::Show(const QString& header,
                     const std::vector<tessorin::marks::PageProblem>& problems) {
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
