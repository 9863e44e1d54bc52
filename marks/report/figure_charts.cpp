/*
 * Builds the Qt Charts objects shown for a class: the kind bars, each pupil's small line and one
 * pupil's lines by kind. Each builder starts from BareChart, with no animation and square corners,
 * then adds its series and axes. A series is added to the chart before it is attached to an axis,
 * as Qt Charts requires. Series and axes are created with new and become owned by the chart that
 * the returned unique_ptr holds. PupilPages supplies the per-page shares that PupilKindsChart
 * plots.
 */
#include "figure_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLineSeries>
#include <QValueAxis>

#include "figure_words.h"

namespace tessorin::marks {
namespace {

// Six ticks label 0, 20, … 100. Three unlabelled ticks give only the 0, 50 and 100 grid lines for
// small charts.
QValueAxis* PercentAxis(bool labelled) {
  auto* axis = new QValueAxis;
  axis->setRange(0, 100);
  axis->setTickCount(labelled ? 6 : 3);
  axis->setLabelFormat(QStringLiteral("%d%"));
  axis->setLabelsVisible(labelled);
  return axis;
}

QValueAxis* PageAxis(std::size_t pages, bool labelled) {
  auto* axis = new QValueAxis;
  // The range is at least 1 to 2, so one page still gives a nonzero width: one page puts its point
  // at the left edge, and seven pages span 1 to 7.
  axis->setRange(1, std::max<double>(2, static_cast<double>(pages)));
  axis->setLabelFormat(QStringLiteral("%d"));
  // Two ticks mark only the first and last page.
  axis->setTickCount(2);
  axis->setLabelsVisible(labelled);
  axis->setGridLineVisible(false);
  return axis;
}

std::unique_ptr<QChart> BareChart() {
  auto chart = std::make_unique<QChart>();
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  return chart;
}

}  // namespace

std::unique_ptr<QChart> KindChart(const ClassFigures& figures) {
  auto chart = BareChart();
  chart->setTitle(QStringLiteral("各题型错误率"));
  auto* bars = new QBarSet(QStringLiteral("错误率"));
  QStringList kinds;
  // Bars and category names are appended in the same kAllKinds order, so bar i sits over kind i.
  // Each share from 0 to 1 is scaled to percent.
  for (const ProblemKind kind : kAllKinds) {
    *bars << figures.kinds[static_cast<std::size_t>(kind)].Fraction() * 100;
    kinds << KindText(kind);
  }
  bars->setLabelColor(Qt::black);
  auto* series = new QBarSeries;
  series->append(bars);
  series->setLabelsVisible(true);
  series->setLabelsFormat(QStringLiteral("@value%"));
  // Precision counts significant digits, so a share of 1/3 is labelled 33.3%.
  series->setLabelsPrecision(3);
  chart->addSeries(series);
  auto* categories = new QBarCategoryAxis;
  categories->append(kinds);
  categories->setTruncateLabels(false);  // a kind is named whole, never 整十数乘…
  chart->addAxis(categories, Qt::AlignBottom);
  series->attachAxis(categories);
  QValueAxis* percent = PercentAxis(true);
  chart->addAxis(percent, Qt::AlignLeft);
  series->attachAxis(percent);
  chart->legend()->hide();
  return chart;
}

std::unique_ptr<QChart> PupilLineChart(const PupilLine& line) {
  auto chart = BareChart();
  // The title pairs the name with the rounded overall share, as PercentText writes it.
  chart->setTitle(QStringLiteral("%1 %2").arg(QString::fromStdString(line.name),
                                             PercentText(line.overall)));
  chart->setMargins(QMargins(2, 2, 2, 2));
  auto* series = new QLineSeries;
  series->setName(QString::fromStdString(line.name));
  for (std::size_t i = 0; i < line.pages.size(); ++i) {
    // x is the page's place among pages handed in, counted from 1, and y is its share wrong in
    // percent.
    series->append(static_cast<double>(i + 1), line.pages[i] * 100);
  }
  // A single point draws no line segment, so points are shown only when there is one page.
  series->setPointsVisible(line.pages.size() < 2);
  chart->addSeries(series);
  QValueAxis* pages = PageAxis(line.pages.size(), false);
  // Both axes are unlabelled in the small charts, and every pupil gets the same 0 to 100 scale.
  QValueAxis* percent = PercentAxis(false);
  chart->addAxis(pages, Qt::AlignBottom);
  chart->addAxis(percent, Qt::AlignLeft);
  series->attachAxis(pages);
  series->attachAxis(percent);
  chart->legend()->hide();
  return chart;
}

std::unique_ptr<QChart> PupilKindsChart(const std::vector<KindShares>& pages,
                                        const QString& title) {
  auto chart = BareChart();
  chart->setTitle(title);
  QValueAxis* pageAxis = PageAxis(pages.size(), true);
  QValueAxis* percent = PercentAxis(true);
  chart->addAxis(pageAxis, Qt::AlignBottom);
  chart->addAxis(percent, Qt::AlignLeft);
  for (const ProblemKind kind : kAllKinds) {
    // One series per kind, named so the legend tells the lines apart.
    auto* series = new QLineSeries;
    series->setName(KindText(kind));
    for (std::size_t i = 0; i < pages.size(); ++i) {
      series->append(static_cast<double>(i + 1),
                     pages[i][static_cast<std::size_t>(kind)].Fraction() * 100);
    }
    // As in the pupil line, points appear only for a single page, which would otherwise draw
    // nothing.
    series->setPointsVisible(pages.size() < 2);
    chart->addSeries(series);
    series->attachAxis(pageAxis);
    series->attachAxis(percent);
  }
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

std::vector<KindShares> PupilPages(const std::vector<PageMark>& marks, int pupil,
                                   const std::string& name) {
  std::vector<KindShares> pages;
  for (const PageMark& mark : marks) {
    // Both number and name must match, and absent pages are skipped, so x counts only the pages
    // handed in.
    if (mark.pupil == pupil && mark.name == name && !mark.absent) {
      pages.push_back(KindsOnPage(mark));
    }
  }
  return pages;
}

}  // namespace tessorin::marks
