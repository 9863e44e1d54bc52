#include "printer_queue.h"

#include <cups/cups.h>

#include <QFile>
#include <QPrinter>

namespace tessorin::paper {
namespace {

// CUPS options, freed with the job however it ends.
class JobOptions {
public:
  JobOptions() = default;
  ~JobOptions() { cupsFreeOptions(count_, options_); }
  JobOptions(const JobOptions&) = delete;
  JobOptions& operator=(const JobOptions&) = delete;

  void Add(const char* name, const QByteArray& value) {
    count_ = cupsAddOption(name, value.constData(), count_, &options_);
  }
  [[nodiscard]] int Count() const noexcept { return count_; }
  [[nodiscard]] cups_option_t* Get() const noexcept { return options_; }

private:
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

const char* Sides(QPrinter::DuplexMode duplex) {
  switch (duplex) {
    case QPrinter::DuplexLongSide:
      return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
      return "two-sided-short-edge";
    case QPrinter::DuplexNone:
      return "one-sided";
    case QPrinter::DuplexAuto:
      break;
  }
  return nullptr;  // the printer's own default
}

// Why the printing system refused a job, said to a teacher.
QString WhyRefused(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
      return QStringLiteral("找不到这台打印机，请换一台");
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return QStringLiteral("没有使用这台打印机的权限");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return QStringLiteral("打印机现在不接收打印任务，请检查打印机后再试");
    case IPP_STATUS_ERROR_INTERNAL:
      return QStringLiteral("连不上打印服务，请检查打印服务是否在运行");
    default:
      return QStringLiteral("打印系统拒绝了这份任务（代码 0x%1）")
          .arg(static_cast<int>(status), 4, 16, QChar(u'0'));
  }
}

}  // namespace

constexpr char kA4[] = "iso_a4_210x297mm";

bool SubmitPdf(const QPrinter& printer, const QString& pdfPath, QString& error,
               bool fitToPrintable) {
  JobOptions options;
  options.Add("copies", QByteArray::number(std::max(printer.copyCount(), 1)));
  options.Add("multiple-document-handling", printer.collateCopies()
                                                ? "separate-documents-collated-copies"
                                                : "separate-documents-uncollated-copies");
  if (const char* sides = Sides(printer.duplex())) {
    options.Add("sides", sides);
  }
  if (printer.colorMode() == QPrinter::GrayScale) {
    options.Add("print-color-mode", "monochrome");
  }
  options.Add("media", kA4);  // the pages are A4: never scaled to another paper
  options.Add("print-scaling", fitToPrintable ? "fit" : "none");
  options.Add("number-up", "1");
  const QByteArray title = printer.docName().toUtf8();
  const int job = cupsPrintFile(printer.printerName().toUtf8().constData(),
                                QFile::encodeName(pdfPath).constData(), title.constData(),
                                options.Count(), options.Get());
  if (job == 0) {
    error = WhyRefused(cupsLastError());
    return false;
  }
  return true;
}

std::optional<QMarginsF> A4UnprintableMargins(const QString& printerName) {
  const QByteArray name = printerName.toUtf8();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (dest == nullptr) {
    return std::nullopt;
  }
  std::optional<QMarginsF> margins;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest); info != nullptr) {
    cups_size_t size{};
    if (cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, kA4, CUPS_MEDIA_FLAGS_DEFAULT,
                               &size) != 0) {
      constexpr double kMmPerUnit = 0.01;  // CUPS gives hundredths of a millimetre
      margins = QMarginsF(size.left * kMmPerUnit, size.top * kMmPerUnit, size.right * kMmPerUnit,
                          size.bottom * kMmPerUnit);
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return margins;
}

}  // namespace tessorin::paper
