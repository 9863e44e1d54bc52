/*
 * Builds a one-page A4 class report as a PDF held in memory. FiguresOf condenses the marks first.
 * A QPdfWriter is then drawn on from top to bottom with a running y offset: text goes through a
 * local lambda and charts through DrawChart. Every string drawn is gathered into `drawn`, which
 * paper::FinishPdf receives with the title and font. Only the finished bytes are written to
 * `pdfPath`, so a failure leaves no partial file behind.
 */
#include "class_report.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QGraphicsScene>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>

#include "figure_charts.h"
#include "figure_words.h"
#include "marks/rules/class_figures.h"
#include "paper/pdf_finish.h"
#include "paper/pdf_target.h"
#include "paper/sheet_font.h"

namespace tessorin::marks {
namespace {

// writer.width() and height() are in these dots: the 180 mm of A4 left between 15 mm margins is
// about 1063 dots across, and the 267 mm is about 1577 dots down.
constexpr int kDotsPerInch = 150;
constexpr std::size_t kPupilsShown = 12;  // the weakest: four across, three down
// The pupils' charts fill cells row by row, four per row, so twelve pupils take three rows.
constexpr int kPupilColumns = 4;
constexpr std::size_t kProblemsShown = 10;

// Every word on the page is in the sheet font, one regular face: paper's finish then maps each
// glyph back to the character drawn with it, so the text copies and searches as it reads.
QFont ReportFont(double points) { return paper::SheetFont(points); }

// The figures' own characters, which the charts draw as values and percentages.
constexpr char16_t kFigureCharacters[] = u"0123456789.%-/ ";

// Draws `chart` into `target` on the page: laid out at `size` in its own scene, then scaled.
void DrawChart(QPainter& painter, std::unique_ptr<QChart> chart, const QRectF& target,
               const QSizeF& size, double titlePoints, paper::DrawnCharacters& drawn) {
  // The scene exists only to render one chart; once addItem runs it owns the chart, and both are
  // destroyed when the function returns.
  QGraphicsScene scene;
  QChart* shown = chart.release();
  scene.addItem(shown);  // the scene owns it now
  shown->setTitleFont(ReportFont(titlePoints));
  drawn.Add(shown->title());
  for (QAbstractAxis* axis : shown->axes()) {
    axis->setLabelsFont(ReportFont(titlePoints * 0.6));
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) {
      // Only the characters matter to `drawn`, so the category names are joined with nothing
      // between them.
      drawn.Add(categories->categories().join(QString()));
    }
  }
  for (QAbstractSeries* series : shown->series()) {
    drawn.Add(series->name());
    if (auto* bars = qobject_cast<QBarSeries*>(series)) {
      for (QBarSet* set : bars->barSets()) {
        set->setLabelFont(ReportFont(titlePoints * 0.6));
      }
    }
  }
  shown->legend()->setFont(ReportFont(titlePoints * 0.6));
  // The chart is laid out at the logical `size`. render then scales it into `target`, keeping the
  // aspect ratio by default. For example, 1000×420 into about 1063×426 dots scales by the smaller
  // ratio, about 1.01.
  shown->setGeometry(QRectF(QPointF(0, 0), size));
  scene.setSceneRect(QRectF(QPointF(0, 0), size));
  scene.render(&painter, target, scene.sceneRect());
}

}  // namespace

QString ClassReportFileName(const std::string& className) {
  QString name = QString::fromStdString(className);
  // A class's name as a file name: no folder separators or characters Windows refuses.
  for (QChar& c : name) {
    // Separators and control characters below 0x20 become underscores, so "A/B" gives
    // "A_B-班级报告.pdf".
    if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) {
      c = u'_';
    }
  }
  return name + QStringLiteral("-班级报告.pdf");
}

bool WriteClassReport(const std::vector<PageMark>& marks, const std::string& className,
                      const QString& pdfPath, QString& error) {
  const ClassFigures figures = FiguresOf(marks, kProblemsShown);
  const QString classText = QString::fromStdString(className);
  const QString title = QStringLiteral("%1 班级报告").arg(classText);
  paper::DrawnCharacters drawn;
  // Chart value labels are drawn by Qt Charts and never pass through `drawn`, so their possible
  // characters are added up front.
  drawn.Add(QString::fromUtf16(kFigureCharacters));
  QBuffer pdf;
  // The PDF is built in memory; nothing reaches the disk until FinishPdf has succeeded.
  pdf.open(QIODevice::WriteOnly);
  {
    // The painter is declared after the writer, so it is destroyed first and ends the page. The
    // writer then completes the document before the buffer is closed and read below.
    QPdfWriter writer(&pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(kDotsPerInch);
    QPainter painter(&writer);
    const double width = writer.width();
    const double height = writer.height();
    double y = 0;
    const auto text = [&](const QString& line, const QFont& font, double gapAfter) {
      drawn.Add(line);
      painter.setFont(font);
      const QRectF room(0, y, width, height - y);
      // boundingRect uses the same flags as drawText, so a line that wraps onto two lines moves y
      // down by two lines' height.
      const QRectF used = painter.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, line);
      painter.drawText(room, Qt::AlignLeft | Qt::TextWordWrap, line);
      y += used.height() + gapAfter;
    };
    text(QStringLiteral("%1 班级报告").arg(classText), ReportFont(20), 8);
    const QString days = MarkedDaysText(marks);
    // MarkedDaysText is empty only when there are no marks at all.
    text(days.isEmpty() ? QStringLiteral("还没有批改记录。")
                        : QStringLiteral("批改日期 %1，共批改 %2 页次").arg(days).arg(figures.pagesMarked),
         ReportFont(11), 20);

    // The kind chart takes 27% of the page height, about 426 of roughly 1577 dots.
    const double kindsHeight = height * 0.27;
    DrawChart(painter, KindChart(figures), QRectF(0, y, width, kindsHeight), QSizeF(1000, 420),
              20, drawn);
    y += kindsHeight + 16;

    text(QStringLiteral("错误率最高的学生（每页的错误率，从高到低）"), ReportFont(12), 6);
    // With fewer pupils than twelve, only that many cells are drawn and the rest stay blank.
    const std::size_t pupils = std::min(kPupilsShown, figures.pupils.size());
    const double cellWidth = width / kPupilColumns;
    const double cellHeight = height * 0.105;
    for (std::size_t i = 0; i < pupils; ++i) {
      // Index 5 lands in column 1 of row 1.
      const auto column = static_cast<double>(i % kPupilColumns);
      const auto row = static_cast<double>(i / kPupilColumns);
      DrawChart(painter, PupilLineChart(figures.pupils[i]),
                QRectF(column * cellWidth, y + row * cellHeight, cellWidth, cellHeight),
                QSizeF(300, 180), 20, drawn);
    }
    // The row count rounds up: 5 pupils need (5+3)/4 = 2 rows, and none need 0 rows, leaving only
    // the 16-dot gap.
    const auto rows = static_cast<double>((pupils + kPupilColumns - 1) / kPupilColumns);
    y += rows * cellHeight + 16;

    text(QStringLiteral("全班过半数做错的题"), ReportFont(12), 6);
    if (figures.hardest.empty()) {
      text(QStringLiteral("没有一道题过半数做错。"), ReportFont(10), 4);
    }
    // A page and position identify a problem only within one run, so the run's seed is printed
    // whenever the marks span several runs.
    const bool severalRuns = SeveralRuns(marks);
    for (const HardProblem& problem : figures.hardest) {
      text(QStringLiteral("%1　%2　%3")
               .arg(ProblemPlaceText(problem, severalRuns), KindText(KindAt(problem.position)),
                    WrongCountText(problem.share)),
           ReportFont(10), 2);
    }
  }
  pdf.close();
  QByteArray finished;
  // FinishPdf reports failure by throwing runtime_error. The message becomes `error` and no file
  // is written.
  try {
    finished = paper::FinishPdf(
        pdf.data(), {title, QStringLiteral("Tessorin"), paper::CreationTime(), ReportFont(10),
                     drawn, {}});
  } catch (const std::runtime_error& fault) {
    error = QString::fromLocal8Bit(fault.what());
    return false;
  }
  // replace=true lets the report overwrite a file already at `pdfPath`.
  return paper::WriteNewFile(pdfPath, finished, /*replace=*/true, error);
}

}  // namespace tessorin::marks
