#pragma once

#include <QString>

class QPrinter;

namespace tessorin::paper {

/// Hands a finished PDF to the printer the dialog chose, with the copies, collation, sides and
/// colour it was set to. A print job reaches the printer only here, whole, once it is drawn:
/// until then there is nothing to take back, so a cancelled run prints nothing. False, with the
/// printing system's reason in `error`, in Chinese, when the job is refused.
[[nodiscard]] bool SubmitPdf(const QPrinter& printer, const QString& pdfPath, QString& error);

}  // namespace tessorin::paper
