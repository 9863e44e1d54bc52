// The print job: every way of printing (打印…, and 打印 in the preview) goes through Print(), so
// each is checked, counted and confirmed the same way, and its status says what was sent.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <chrono>
#include <limits>
#include <thread>

#include "paper/a4_page.h"
#include "paper/marking_key.h"
#include "paper/print_sets.h"
#include "paper/printer_queue.h"
#include "paper_choices.h"
#include "preview_dialog.h"
#include "print_window.h"

namespace {

constexpr int kAskAboveSheets = 200;

QString Sides(bool twoSided) { return twoSided ? QStringLiteral("双面") : QStringLiteral("单面"); }

// What the pages sent hold, for the status line.
QString PartsWords(const tessorin::paper::SentJob& sent) {
  if (sent.problems && sent.answers) {
    return QStringLiteral("题目和答案");
  }
  return sent.answers ? QStringLiteral("答案") : QStringLiteral("题目");
}

// "共 N 页", or with copies "N 页 × K 份，共 M 页".
QString PagesWords(const tessorin::paper::SentJob& sent) {
  if (sent.copies == 1) {
    return QStringLiteral("共 %1 页").arg(sent.pages);
  }
  return QStringLiteral("%1 页 × %2 份，共 %3 页")
      .arg(sent.pages)
      .arg(sent.copies)
      .arg(sent.AllPages());
}

}  // namespace

std::unique_ptr<QPrinter> PrintWindow::NewPrinter() const {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPageLayout(tessorin::paper::A4Layout());
  printer->setDocName(QStringLiteral("Tessorin ") + classBox_->text());
  memory_.GiveTo(*printer);
  printer->setCopyCount(copiesBox_->value());
  return printer;
}

void PrintWindow::ShowPrinter() {
  QString name = memory_.printerName;
  if (name.isEmpty()) {
    name = QPrinterInfo::defaultPrinterName();
  }
  printerLabel_->setText(name.isEmpty() ? QStringLiteral("打印机：还没有选")
                                        : QStringLiteral("打印机：%1").arg(name));
}

void PrintWindow::ChoosePrinter() {
  // The list, the names and the font are checked before any printer is chosen.
  if (Busy() || !PrepareSets()) {
    return;
  }
  auto printer = NewPrinter();
  const tessorin::paper::JobPlan job = tessorin::paper::PlanJob(
      sets_, tessorin::paper::PrintsTwoSided(*printer), JobChoice());
  if (const auto whole = tessorin::paper::CountSent(
          job, 1, job.pages, tessorin::paper::PrintsTwoSided(*printer), printer->copyCount())) {
    statusLabel_->setText(
        QStringLiteral("这次打印：%1 名学生，%2").arg(whole->pupils).arg(PagesWords(*whole)));
  }
  printer->setFromTo(1, job.pages);
  QPrintDialog dialog(printer.get(), this);
  dialog.setObjectName(QStringLiteral("printDialog"));
  // A range past the job is allowed here and refused with the pages there are, not cut short.
  dialog.setMinMax(1, std::numeric_limits<int>::max());
  if (!Accepted(dialog)) {
    return;
  }
  const bool twoSided = tessorin::paper::PrintsTwoSided(*printer);
  Print(std::move(printer), twoSided);
}

bool PrintWindow::Accepted(QPrintDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) {
    statusLabel_->setText(QStringLiteral("没有打印"));
    return false;
  }
  memory_.TakeFrom(*dialog.printer());
  copiesBox_->setValue(dialog.printer()->copyCount());
  ShowPrinter();
  return true;
}

std::optional<tessorin::paper::SentJob> PrintWindow::CountJob(const QPrinter& printer,
                                                              bool twoSided) {
  const tessorin::paper::JobPlan job =
      tessorin::paper::PlanJob(sets_, twoSided, JobChoice());
  int first = 1;
  int last = job.pages;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage();
    last = printer.toPage() > 0 ? printer.toPage() : job.pages;
  }
  const auto sent = tessorin::paper::CountSent(job, first, last, twoSided, printer.copyCount());
  if (!sent) {
    ShowError(
        QStringLiteral("这次打印只有 %1 页，所选的第 %2 到 %3 页不在其中；请在 1 到 %1 页之间选择")
            .arg(job.pages)
            .arg(first)
            .arg(last));
  }
  return sent;
}

PrintWindow::Scale PrintWindow::AskAboutMargins(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    return Scale::Actual;  // a file has no margins it cannot print
  }
  const auto unprintable = tessorin::paper::A4UnprintableMargins(printer.printerName());
  const QMarginsF page = tessorin::paper::A4Layout().margins(QPageLayout::Millimeter);
  constexpr double kSlackMm = 0.05;  // a driver's rounding of its points to millimetres
  if (!unprintable || (unprintable->left() <= page.left() + kSlackMm &&
                       unprintable->right() <= page.right() + kSlackMm &&
                       unprintable->top() <= page.top() + kSlackMm &&
                       unprintable->bottom() <= page.bottom() + kSlackMm)) {
    return Scale::Actual;
  }
  QMessageBox question(
      QMessageBox::Warning, windowTitle(),
      QStringLiteral("打印机 %1 在 A4 纸上四边留白：左 %2 毫米、右 %3 毫米、上 %4 毫米、下 %5 "
                     "毫米，比卷子的页边距 %6 毫米宽。按原大小打印，页边上的字会印不出来。")
          .arg(printer.printerName())
          .arg(unprintable->left(), 0, 'f', 1)
          .arg(unprintable->right(), 0, 'f', 1)
          .arg(unprintable->top(), 0, 'f', 1)
          .arg(unprintable->bottom(), 0, 'f', 1)
          .arg(page.left(), 0, 'f', 0),
      QMessageBox::NoButton, this);
  question.setObjectName(QStringLiteral("marginsQuestion"));
  question.setInformativeText(
      QStringLiteral("缩小打印：整页缩小到打印机能印的范围里，字会小一点。"));
  QPushButton* fit = question.addButton(QStringLiteral("缩小打印(&F)"), QMessageBox::AcceptRole);
  QPushButton* actual =
      question.addButton(QStringLiteral("按原大小打印(&A)"), QMessageBox::DestructiveRole);
  question.addButton(QStringLiteral("取消(&C)"), QMessageBox::RejectRole);
  question.setDefaultButton(fit);
  question.exec();
  if (question.clickedButton() == fit) {
    return Scale::Fit;
  }
  if (question.clickedButton() == actual) {
    return Scale::Actual;
  }
  statusLabel_->setText(QStringLiteral("没有打印"));
  return Scale::Cancel;
}

bool PrintWindow::ConfirmPaper(const tessorin::paper::SentJob& sent, bool twoSided) {
  if (sent.AllSheets() <= kAskAboveSheets) {
    return true;
  }
  QMessageBox question(QMessageBox::Question, windowTitle(),
                       QStringLiteral("这次要打印 %1 名学生，%2，用纸 %3 张（%4）。要打印吗？")
                           .arg(sent.pupils)
                           .arg(PagesWords(sent))
                           .arg(sent.AllSheets())
                           .arg(Sides(twoSided)),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setObjectName(QStringLiteral("paperQuestion"));
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

void PrintWindow::Preview() {
  if (Busy() || !PrepareSets()) {
    return;
  }
  PreviewDialog preview(sets_, JobChoice(), memory_.duplex != QPrinter::DuplexNone,
                        copiesBox_->value(), this);
  preview.exec();
  if (preview.PrintRequested()) {
    ChoosePrinter();
  }
}

void PrintWindow::Print(std::unique_ptr<QPrinter> printer, bool twoSided) {
  if (Busy() || !PrepareSets()) {
    return;
  }
  const auto sent = CountJob(*printer, twoSided);
  if (!sent) {
    return;
  }
  const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
  const Scale scale = AskAboutMargins(*printer);
  if (scale == Scale::Cancel) {
    return;
  }
  const bool fit = scale == Scale::Fit;
  // A file is no paper: only a printer's job is confirmed by the sheets it takes.
  if (!toFile && !ConfirmPaper(*sent, twoSided)) {
    statusLabel_->setText(QStringLiteral("没有打印"));
    return;
  }
  sent_ = *sent;
  markingKeySent_ = false;
  printedFile_ = toFile ? printer->outputFileName() : QString();
  printer_ = std::move(printer);
  const tessorin::paper::PaperChoice choice = JobChoice();
  StartRun(Run::Printing, static_cast<int>(tessorin::paper::JobSteps(choice, sets_.size())),
           [this, twoSided, choice, fit] {
             const auto printed = [this](std::size_t count) {
               QMetaObject::invokeMethod(
                   this, [this, count] { Progress(count); }, Qt::QueuedConnection);
             };
             Outcome outcome;
             QString why;
             // Held while the window asks whether to close: the job waits, whole, unsent.
             const auto mayHandOver = [this] {
               while (holdHandOver_) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
               }
               return !cancel_;
             };
             outcome.done = tessorin::paper::PrintSets(*printer_, sets_, twoSided, choice, &cancel_,
                                                       printed, &why, mayHandOver, fit);
             if (!outcome.done && !cancel_) {
               outcome.error = why.isEmpty() ? QStringLiteral("打印机无法打印")
                                             : QStringLiteral("打印机无法打印（%1）").arg(why);
             }
             return outcome;
           });
}

void PrintWindow::ChooseMarkingKeyPrinter() {
  if (Busy() || !PrepareSets()) {
    return;
  }
  const tessorin::paper::PaperChoice choice = choices_->Choice();
  if (choice.sameSet) {
    ShowError(QStringLiteral("全班同一套题时没有批改答案：全班答案就能批改每个学生"));
    return;
  }
  auto printer = NewPrinter();
  QPrintDialog dialog(printer.get(), this);
  dialog.setObjectName(QStringLiteral("markingKeyPrintDialog"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (!Accepted(dialog)) {
    return;
  }
  const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
  const Scale scale = AskAboutMargins(*printer);
  if (scale == Scale::Cancel) {
    return;
  }
  const bool fit = scale == Scale::Fit;
  markingKeySent_ = true;
  sent_ = {};
  sent_.pupils = static_cast<int>(sets_.size());
  sent_.copies = printer->copyCount();
  sent_.answers = true;
  printedFile_ = toFile ? printer->outputFileName() : QString();
  printer_ = std::move(printer);
  StartRun(Run::Printing, 1, [this, choice, fit] {
    tessorin::paper::MarkingKey marking(choice.layout.sheets);
    for (const tessorin::paper::PaperSet& set : sets_) {
      marking.Add(set);
    }
    Outcome outcome;
    QString why;
    // Read by FinishRun once the run has ended.
    outcome.done = !cancel_ &&
                   tessorin::paper::PrintMarkingKey(*printer_, marking, why, fit, &sent_.pages) &&
                   !cancel_;
    if (!outcome.done && !cancel_) {
      outcome.error = QStringLiteral("打印机无法打印（%1）").arg(why);
    }
    return outcome;
  });
}

QString PrintWindow::SentStatus() const {
  const QString what = markingKeySent_ ? QStringLiteral("批改答案") : PartsWords(sent_);
  if (!printedFile_.isEmpty()) {
    return QStringLiteral("已把 %1 名学生的%2保存到 %3，共 %4 页")
        .arg(sent_.pupils)
        .arg(what)
        .arg(QDir::toNativeSeparators(printedFile_))
        .arg(sent_.pages);
  }
  return QStringLiteral("已把 %1 名学生的%2送去打印，%3")
      .arg(sent_.pupils)
      .arg(what)
      .arg(PagesWords(sent_));
}
