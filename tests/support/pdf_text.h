#pragma once

// Reads PDFs back as a reader would: pdftotext and pdfinfo from poppler-utils.

#include <QString>
#include <QStringList>
#include <ostream>

#include "support/run_process.h"

/// Shows a QString as text in test failures, not as a list of code units.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace tessorin::testing {

/// A line with its spaces taken out: pdftotext rebuilds spacing from positions, so only the
/// other characters are compared, code point for code point.
inline QString WithoutSpaces(QString line) {
  line.remove(QChar(u' '));
  return line;
}

/// The non-blank lines of each printed page, spaces taken out; `layout` keeps pdftotext's
/// lines as printed, otherwise it splits them at wide gaps.
inline std::vector<QStringList> PdfPageLines(const QString& pdf, bool layout = true) {
  QStringList arguments{pdf, QStringLiteral("-")};
  if (layout) {
    arguments.prepend(QStringLiteral("-layout"));
  }
  const ProcessResult text = RunProcess(QStringLiteral("pdftotext"), arguments);
  std::vector<QStringList> pages;
  for (const QString& page : QString::fromUtf8(text.out).split(QChar(u'\f'))) {
    QStringList lines;
    for (const QString& line : page.split(QChar(u'\n'))) {
      if (!WithoutSpaces(line).isEmpty()) {
        lines << WithoutSpaces(line);
      }
    }
    pages.push_back(lines);
  }
  if (!pages.empty() && pages.back().isEmpty()) {
    pages.pop_back();  // pdftotext ends the last page with a form feed too
  }
  return pages;
}

/// The first line of a PDF's first page: a set's running header.
inline QString FirstLine(const QString& pdf) {
  const std::vector<QStringList> pages = PdfPageLines(pdf);
  return pages.empty() || pages[0].isEmpty() ? QString() : pages[0][0];
}

/// How many divisions with remainder a PDF's problems hold: each prints its two blanks.
inline qsizetype RemainderProblems(const QString& pdf) {
  qsizetype count = 0;
  for (const QStringList& page : PdfPageLines(pdf)) {
    for (const QString& line : page) {
      count += line.count(QStringLiteral("=()…()"));
    }
  }
  return count;
}

/// One field of pdfinfo's report, such as "Pages" or "Title".
inline QString PdfInfo(const QString& pdf, const QString& field) {
  const ProcessResult info = RunProcess(QStringLiteral("pdfinfo"), {pdf});
  for (const QString& line : QString::fromUtf8(info.out).split(QChar(u'\n'))) {
    if (line.startsWith(field + u':')) {
      return line.mid(field.size() + 1).trimmed();
    }
  }
  return {};
}

}  // namespace tessorin::testing
