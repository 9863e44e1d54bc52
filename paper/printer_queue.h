#pragma once

#include <QMarginsF>
#include <QString>
#include <optional>

class QPrinter;

namespace tessorin::paper {

/// Hands a finished PDF to the printer the dialog chose, with the copies, collation, sides and
/// colour it was set to, on A4 paper at the PDF's own size (never shrunk to fit, nor several
/// pages to a sheet), or, with `fitToPrintable`, shrunk into what the printer can print. A print
/// job reaches the printer only here, whole, once it is drawn: until then there is nothing to
/// take back, so a cancelled run prints nothing. False, with the printing system's reason in
/// `error`, in Chinese, when the job is refused.
[[nodiscard]] bool SubmitPdf(const QPrinter& printer, const QString& pdfPath, QString& error,
                             bool fitToPrintable = false);

/// The margins, in millimetres, that a printer leaves unprinted on A4 paper, as its driver
/// declares them; none when the printing system does not know the printer or its A4 paper.
[[nodiscard]] std::optional<QMarginsF> A4UnprintableMargins(const QString& printerName);

}  // namespace tessorin::paper
