/*
 * Shows a class's figures under a summary line in a two-by-two grid: the kind chart, a scrolling
 * scene of small per-pupil charts, a table of problems most got wrong, and a pupil chooser above
 * that pupil's kinds chart. Show is the one entry point: it stores the marks, derives figures_
 * from them, and rebuilds every part. ShowPupil and LayOutPupils then read only marks_, figures_
 * and pupilCharts_. The chooser's entries follow figures_.pupils index for index, which is how a
 * selection finds its pupil. Charts are replaced whole, never edited in place.
 */
#include "class_view.h"

#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "marks/report/figure_charts.h"
#include "marks/report/figure_words.h"

namespace {

using namespace tessorin::marks;

// Minimum width and fixed height of each small pupil chart, in scene units; LayOutPupils fits as
// many columns of at least this width as it can.
constexpr double kPupilWidth = 180;
constexpr double kPupilHeight = 120;

// Puts `chart` in `view`, letting the one it showed go.
void Replace(QChartView* view, std::unique_ptr<QChart> chart) {
  // The old chart is fetched before setChart, which releases ownership of the previous chart, and
  // deleted only after the view holds the new one.
  QChart* old = view->chart();
  view->setChart(chart.release());
  delete old;
}

}  // namespace

ClassView::ClassView(QWidget* parent)
    : QWidget(parent),
      summary_(new QLabel(this)),
      kindView_(new QChartView(this)),
      pupilsView_(new QGraphicsView(this)),
      pupilsScene_(new QGraphicsScene(this)),
      hardest_(new QTableWidget(0, 3, this)),
      pupilBox_(new QComboBox(this)),
      pupilKindsView_(new QChartView(this)) {
  summary_->setObjectName(QStringLiteral("classSummary"));
  // Plain text keeps characters in names or dates from being taken as rich-text markup.
  summary_->setTextFormat(Qt::PlainText);
  kindView_->setObjectName(QStringLiteral("kindChart"));
  kindView_->setRenderHint(QPainter::Antialiasing);
  kindView_->setAccessibleName(QStringLiteral("各题型错误率"));
  pupilsView_->setObjectName(QStringLiteral("pupilLines"));
  pupilsView_->setScene(pupilsScene_);
  pupilsView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  pupilsView_->setAccessibleName(QStringLiteral("每个学生的错误率"));
  hardest_->setObjectName(QStringLiteral("hardestProblems"));
  hardest_->setHorizontalHeaderLabels(
      {QStringLiteral("题"), QStringLiteral("题型"), QStringLiteral("做错的")});
  hardest_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  hardest_->verticalHeader()->hide();
  hardest_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  hardest_->setAccessibleName(QStringLiteral("过半数做错的题"));
  pupilBox_->setObjectName(QStringLiteral("pupilBox"));
  pupilBox_->setAccessibleName(QStringLiteral("看一个学生"));
  pupilKindsView_->setObjectName(QStringLiteral("pupilKindsChart"));
  pupilKindsView_->setRenderHint(QPainter::Antialiasing);

  auto* grid = new QGridLayout(this);
  // Row 0 spans both columns with the summary; rows 1 and 2, and both columns, share the remaining
  // space equally.
  grid->addWidget(summary_, 0, 0, 1, 2);
  grid->addWidget(kindView_, 1, 0);
  auto* pupilsColumn = new QVBoxLayout;
  pupilsColumn->addWidget(new QLabel(QStringLiteral("每个学生每页的错误率（错得多的在前）"), this));
  pupilsColumn->addWidget(pupilsView_, 1);
  grid->addLayout(pupilsColumn, 1, 1);
  auto* hardestColumn = new QVBoxLayout;
  hardestColumn->addWidget(new QLabel(QStringLiteral("过半数做错的题"), this));
  hardestColumn->addWidget(hardest_, 1);
  grid->addLayout(hardestColumn, 2, 0);
  auto* pupilColumn = new QVBoxLayout;
  auto* pupilRow = new QHBoxLayout;
  auto* pupilCaption = new QLabel(QStringLiteral("学生(&S)"), this);
  pupilCaption->setBuddy(pupilBox_);
  pupilRow->addWidget(pupilCaption);
  pupilRow->addWidget(pupilBox_, 1);
  pupilColumn->addLayout(pupilRow);
  pupilColumn->addWidget(pupilKindsView_, 1);
  grid->addLayout(pupilColumn, 2, 1);
  grid->setRowStretch(1, 1);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // Choosing another entry redraws the lower-right chart; Show blocks this signal while refilling
  // and calls ShowPupil itself once.
  connect(pupilBox_, &QComboBox::currentIndexChanged, this, &ClassView::ShowPupil);
  // Starting from no marks fills every part with its empty state: the no-records text, empty
  // charts and an empty table.
  Show({});
}

ClassView::~ClassView() = default;

void ClassView::Show(std::vector<PageMark> marks) {
  marks_ = std::move(marks);
  // figures_ is derived here and nowhere else, so it always matches marks_.
  figures_ = FiguresOf(marks_);
  summary_->setText(marks_.empty()
                        ? QStringLiteral("这个班还没有批改记录。")
                        : QStringLiteral("批改日期 %1，共批改 %2 页次，%3 名学生")
                              .arg(MarkedDaysText(marks_))
                              .arg(figures_.pagesMarked)
                              .arg(figures_.pupils.size()));
  Replace(kindView_, tessorin::marks::KindChart(figures_));

  // clear() deletes the scene's old charts, so pupilCharts_ is emptied at once rather than left
  // holding freed pointers.
  pupilsScene_->clear();
  pupilCharts_.clear();
  for (const PupilLine& line : figures_.pupils) {
    // The scene takes ownership through addItem; pupilCharts_ keeps plain pointers for layout and
    // PupilCharts().
    QChart* chart = PupilLineChart(line).release();
    pupilsScene_->addItem(chart);
    pupilCharts_.push_back(chart);
  }
  LayOutPupils();

  // SeveralRuns is asked only when there is at least one mark; its answer decides how
  // ProblemPlaceText writes a problem's place.
  const bool severalRuns = !marks_.empty() && SeveralRuns(marks_);
  // Setting the row count first also drops rows left over from the previous class.
  hardest_->setRowCount(static_cast<int>(figures_.hardest.size()));
  for (std::size_t i = 0; i < figures_.hardest.size(); ++i) {
    const HardProblem& problem = figures_.hardest[i];
    const int row = static_cast<int>(i);
    hardest_->setItem(row, 0, new QTableWidgetItem(ProblemPlaceText(problem, severalRuns)));
    hardest_->setItem(row, 1, new QTableWidgetItem(KindText(KindAt(problem.position))));
    hardest_->setItem(row, 2, new QTableWidgetItem(WrongCountText(problem.share)));
  }

  {
    // The blocker keeps clear() and addItem from calling ShowPupil on each change; it ends before
    // the one explicit call below.
    const QSignalBlocker quiet(pupilBox_);
    pupilBox_->clear();
    for (const PupilLine& line : figures_.pupils) {
      pupilBox_->addItem(QStringLiteral("%1 号 %2（错 %3）")
                             .arg(line.pupil)
                             .arg(QString::fromStdString(line.name), PercentText(line.overall)));
    }
  }
  // After the refill, the index is -1 for an empty box and 0 otherwise.
  ShowPupil(pupilBox_->currentIndex());
}

void ClassView::ShowPupil(int index) {
  // Any index outside figures_.pupils, including -1, gets an empty chart under a general title.
  if (index < 0 || static_cast<std::size_t>(index) >= figures_.pupils.size()) {
    Replace(pupilKindsView_, tessorin::marks::PupilKindsChart({}, QStringLiteral("各题型错误率的变化")));
    return;
  }
  const PupilLine& line = figures_.pupils[static_cast<std::size_t>(index)];
  Replace(pupilKindsView_,
          tessorin::marks::PupilKindsChart(PupilPages(marks_, line.pupil, line.name),
                          QStringLiteral("%1 各题型错误率的变化").arg(QString::fromStdString(line.name))));
}

void ClassView::LayOutPupils() {
  // Columns: the viewport width over the minimum, at least one. A 500-wide viewport gives 500/180
  // → 2.
  const auto across = std::max<std::size_t>(
      1, static_cast<std::size_t>(pupilsView_->viewport()->width() / kPupilWidth));
  // The width is shared out, 500/2 = 250 each, never below 180, so a viewport narrower than one
  // chart scrolls sideways.
  const double width = std::max(kPupilWidth, pupilsView_->viewport()->width() /
                                                 static_cast<double>(across));
  for (std::size_t i = 0; i < pupilCharts_.size(); ++i) {
    // Charts fill row by row: with 2 across, chart 3 lands in column 1 of row 1, at (250, 120).
    pupilCharts_[i]->setGeometry(QRectF(static_cast<double>(i % across) * width,
                                        static_cast<double>(i / across) * kPupilHeight, width,
                                        kPupilHeight));
  }
  // Ceiling division: 5 charts in 2 columns make 3 rows, so the scene rect is 500 × 360 and the
  // view can scroll to the last row.
  const auto rows = (pupilCharts_.size() + across - 1) / across;
  pupilsScene_->setSceneRect(0, 0, static_cast<double>(across) * width,
                             static_cast<double>(rows) * kPupilHeight);
}

void ClassView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Every resize re-flows the small charts into the columns the new width holds.
  LayOutPupils();
}

const QChart* ClassView::KindChart() const { return kindView_->chart(); }

std::vector<const QChart*> ClassView::PupilCharts() const {
  // Only the pointers are made const; the charts still belong to the scene and are deleted at the
  // next Show.
  return {pupilCharts_.begin(), pupilCharts_.end()};
}

const QChart* ClassView::PupilKindsChart() const { return pupilKindsView_->chart(); }
