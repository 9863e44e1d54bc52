#pragma once

// What arrived at a printer, read back with poppler-utils: its pages, their sizes, and where
// the text of a page starts.

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <limits>
#include <vector>

namespace tessorin::testing {

inline QString ToolOutput(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  return process.waitForFinished(60000) ? QString::fromUtf8(process.readAllStandardOutput())
                                        : QString();
}

/// Every page's size in points, in order.
inline std::vector<QSizeF> PdfPageSizes(const QString& pdf) {
  static const QRegularExpression kSize(
      QStringLiteral("^Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"),
      QRegularExpression::MultilineOption);
  std::vector<QSizeF> sizes;
  const QString info = ToolOutput(QStringLiteral("pdfinfo"),
                                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                   QString::number(std::numeric_limits<int>::max()), pdf});
  for (auto match = kSize.globalMatch(info); match.hasNext();) {
    const auto size = match.next();
    sizes.emplace_back(size.captured(1).toDouble(), size.captured(2).toDouble());
  }
  return sizes;
}

/// The left edge of the leftmost word on page `page` (from 1), in points; -1 with no words.
inline double LeftmostWord(const QString& pdf, int page) {
  static const QRegularExpression kWord(QStringLiteral("<word xMin=\"([0-9.]+)\""));
  const QString boxes =
      ToolOutput(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  double left = -1;
  for (auto match = kWord.globalMatch(boxes); match.hasNext();) {
    const double x = match.next().captured(1).toDouble();
    left = left < 0 ? x : std::min(left, x);
  }
  return left;
}

/// The number after the last "共" and before "页" in a status line: the pages it says were sent.
inline int PagesSaid(const QString& status) {
  static const QRegularExpression kPages(QStringLiteral("共 (\\d+) 页"));
  int pages = -1;
  for (auto match = kPages.globalMatch(status); match.hasNext();) {
    pages = match.next().captured(1).toInt();
  }
  return pages;
}

}  // namespace tessorin::testing
