#pragma once

#include <QString>
#include <string>
#include <vector>

#include "marks/rules/page_mark.h"

namespace tessorin::marks {

/// Writes the class report of `marks` (all of the class `className`, in the order ClassMarks
/// gives them) to `pdfPath` as one A4 page: the class and the days marked, the share wrong of
/// each kind, the weakest pupils' lines and the problems most of the class got wrong. The file
/// is written whole under a temporary name beside it, then put in place (replacing one there).
/// Needs a QApplication. On failure returns false with the reason in `error`.
[[nodiscard]] bool WriteClassReport(const std::vector<PageMark>& marks,
                                    const std::string& className, const QString& pdfPath,
                                    QString& error);

/// The report's file name a window offers: 四(2)班-班级报告.pdf.
[[nodiscard]] QString ClassReportFileName(const std::string& className);

}  // namespace tessorin::marks
