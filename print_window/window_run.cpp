// The run: PDFs drawn into a folder taken for them and moved in only when all are done, or a
// print job drawn whole; both watched, and cancellable, while they go on.
#include <QDesktopServices>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "paper/class_files.h"
#include "paper/marking_key.h"
#include "paper/parallel_pdfs.h"
#include "paper/run_record_of.h"
#include "paper/set_pdf.h"
#include "paper_choices.h"
#include "print_window.h"
#include "run_folder.h"
#include "system_words.h"

void PrintWindow::WritePdfs() {
  if (Busy() || !PrepareSets()) {
    return;
  }
  const QString folder = folderBox_->text().trimmed();
  if (folder.isEmpty()) {
    ShowError(QStringLiteral("请填写 PDF 保存到哪个文件夹"));
    return;
  }
  TakeFolder(folder);
}

// A file of a class part: in the part's class folder, when it has one.
static QString InPart(const QString& folder, const QString& name) {
  return folder.isEmpty() ? name : folder + u'/' + name;
}

QStringList PrintWindow::RunFileNames() const {
  QStringList names(fileNames_.begin(), fileNames_.end());
  for (const ClassPart& part : classParts_) {
    for (const tessorin::paper::ClassFiles& pair :
         tessorin::paper::ClassFilesFor(part.folder, part.end - part.first)) {
      names << pair.problems << pair.answers;
    }
    // Different sets are marked from a marking key; one set for all from its class key.
    if (!choices_->Choice().sameSet) {
      names << InPart(part.folder, tessorin::paper::kMarkingKeyFile);
    }
    names << InPart(part.folder, tessorin::paper::RunRecordFileName());
  }
  return names;
}

// The folder is held from the first look at it until the run's files are in: another writer
// (tessorin-sheets, another window) is waited for, in sight and cancellable.
void PrintWindow::TakeFolder(const QString& folder) {
  if (!runFolder_) {
    QStringList classFolders;
    for (const ClassPart& part : classParts_) {
      if (!part.folder.isEmpty()) {
        classFolders << part.folder;
      }
    }
    runFolder_ = std::make_unique<RunFolder>(classFolders);
  }
  QString why;
  switch (runFolder_->Take(folder, why)) {
    case RunFolder::Taken::Yes:
      break;
    case RunFolder::Taken::Failed:
      EndWaiting();
      runFolder_.reset();
      ShowError(why);
      return;
    case RunFolder::Taken::Busy:
      if (!folderWait_.isActive()) {
        SetInputsEnabled(false);
        cancelButton_->setVisible(true);
        cancelButton_->setEnabled(true);
        cancelButton_->setFocus();
        openFolderButton_->setVisible(false);
        errorLabel_->clear();
        waitingFolder_ = folder;
        running_ = Run::Pdfs;
        folderWait_.start();
      }
      statusLabel_->setText(why + QStringLiteral("；等它写完就生成，也可以取消"));
      return;
  }
  EndWaiting();
  // PDFs of an earlier run are never replaced without asking.
  replace_ = false;
  if (const QStringList earlier = runFolder_->EarlierFiles(RunFileNames()); !earlier.isEmpty()) {
    // The question counts the PDFs; the run's record beside them goes and comes with them.
    const auto pdfs = earlier.filter(
        QRegularExpression(QStringLiteral("\\.pdf$"), QRegularExpression::CaseInsensitiveOption));
    switch (AskAboutEarlierRun(folder, static_cast<int>(pdfs.size()))) {
      case EarlierRun::Replace:
        replace_ = true;
        break;
      case EarlierRun::NewFolder: {
        runFolder_.reset();
        const QString fresh = FreshFolder(folder);
        folderBox_->setText(fresh);  // for this run: the next class or day gets its own again
        TakeFolder(fresh);
        return;
      }
      case EarlierRun::Cancel:
        runFolder_.reset();
        statusLabel_->setText(QStringLiteral("没有生成：文件夹里的 PDF 保持原样"));
        return;
    }
  }
  // Written aside first and moved in only when all are done: a cancelled or failed run leaves
  // the folder as it was.
  if (QString error; !runFolder_->Stage(error)) {
    runFolder_.reset();
    ShowError(error);
    return;
  }
  WriteStagedPdfs();
}

void PrintWindow::EndWaiting() {
  if (folderWait_.isActive()) {
    folderWait_.stop();
    SetInputsEnabled(true);
    cancelButton_->setVisible(false);
  }
}

void PrintWindow::WriteStagedPdfs() {
  const tessorin::paper::PaperChoice choice = choices_->Choice();
  // Each pupil's own file holds the problems when the keys are gathered in the class file.
  const tessorin::paper::Parts ownParts =
      choice.keysAtEnd ? tessorin::paper::Parts::Problems : choice.parts;
  const RunFolder* run = runFolder_.get();
  int classFiles = 0;
  for (const ClassPart& part : classParts_) {
    classFiles += static_cast<int>(
        2 * tessorin::paper::ClassFilesFor({}, part.end - part.first).size() +
        (choice.sameSet ? 0 : 1));
  }
  StartRun(Run::Pdfs, static_cast<int>(sets_.size()) + classFiles,
           [this, run, choice, ownParts] {
             std::atomic<std::size_t> done{0};
             const auto save = [&](std::size_t index, const QByteArray& pdf, QString& why) {
               if (int number = 0; !run->Write(fileNames_[index], pdf, number)) {
                 why = QStringLiteral("无法写入 %1：%2")
                           .arg(fileNames_[index], ChineseSystemError(number));
                 return false;
               }
               const std::size_t count = ++done;
               QMetaObject::invokeMethod(
                   this, [this, count] { Progress(count); }, Qt::QueuedConnection);
               return true;
             };
             Outcome outcome;
             outcome.done = tessorin::paper::RenderPdfs(sets_, save, outcome.error, &cancel_, 0,
                                                        ownParts, choice.layout);
             // Then each whole class in two files for the print room, each pupil from an odd page.
             for (const ClassPart& part : classParts_) {
               const auto classSets = sets_.begin() + static_cast<std::ptrdiff_t>(part.first);
               for (const tessorin::paper::ClassFiles& pair :
                    tessorin::paper::ClassFilesFor(part.folder, part.end - part.first)) {
                 const std::vector<tessorin::paper::PaperSet> theirs(
                     classSets + static_cast<std::ptrdiff_t>(pair.first),
                     classSets + static_cast<std::ptrdiff_t>(pair.end));
                 // One set for all: the class's key once, in place of each pupil's.
                 std::vector<tessorin::paper::PaperSet> keys;
                 if (choice.sameSet && !theirs.empty()) {
                   std::vector<tessorin::paper::Pupil> pupils;
                   for (const tessorin::paper::PaperSet& set : theirs) {
                     pupils.push_back({set.classText, set.nameText});
                   }
                   keys.push_back(tessorin::paper::ClassKeySet(theirs.front(), pupils));
                 }
                 for (const auto& [file, parts] :
                      {std::pair{pair.problems, tessorin::paper::Parts::Problems},
                       std::pair{pair.answers, tessorin::paper::Parts::Answers}}) {
                   if (!outcome.done || cancel_) {
                     break;
                   }
                   const bool classKey = choice.sameSet && parts == tessorin::paper::Parts::Answers;
                   const QByteArray pdf = tessorin::paper::RenderClassPdf(
                       classKey ? keys : theirs, parts, QFileInfo(file).completeBaseName(),
                       choice.layout);
                   if (int number = 0; !run->Write(file, pdf, number)) {
                     outcome.done = false;
                     outcome.error =
                         QStringLiteral("无法写入 %1：%2")
                             .arg(file, ChineseSystemError(number));
                   }
                   const std::size_t count = ++done;
                   QMetaObject::invokeMethod(
                       this, [this, count] { Progress(count); }, Qt::QueuedConnection);
                 }
               }
               if (outcome.done && !cancel_ && !choice.sameSet) {
                 tessorin::paper::MarkingKey marking(choice.layout.sheets);
                 for (std::size_t i = part.first; i < part.end; ++i) {
                   marking.Add(sets_[i]);
                 }
                 const QString file = InPart(part.folder, tessorin::paper::kMarkingKeyFile);
                 if (int number = 0;
                     !run->Write(file, tessorin::paper::RenderMarkingKeyPdf(marking), number)) {
                   outcome.done = false;
                   outcome.error =
                       QStringLiteral("无法写入 %1：%2").arg(file, ChineseSystemError(number));
                 }
                 const std::size_t count = ++done;
                 QMetaObject::invokeMethod(
                     this, [this, count] { Progress(count); }, Qt::QueuedConnection);
               }
             }
             // Last, the record of who had which set, for the marks that come back.
             for (const ClassPart& part : classParts_) {
               if (!outcome.done || cancel_) {
                 break;
               }
               std::vector<tessorin::paper::RecordedPupil> recorded;
               for (std::size_t i = part.first; i < part.end; ++i) {
                 recorded.push_back(
                     {sets_[i].classText, sets_[i].nameText, sets_[i].setNumber, sets_[i].aim});
               }
               const QString file = InPart(part.folder, tessorin::paper::RunRecordFileName());
               const auto record = tessorin::paper::ClassRunRecord(
                   recorded, part.firstNumber, sets_[part.first].seed, choice.sameSet,
                   choice.layout, ownParts,
                   static_cast<int>(
                       tessorin::paper::ClassFilesFor({}, part.end - part.first).size()));
               if (int number = 0;
                   !run->Write(file, tessorin::paper::RunRecordBytes(record), number)) {
                 outcome.done = false;
                 outcome.error =
                     QStringLiteral("无法写入 %1：%2").arg(file, ChineseSystemError(number));
               }
             }
             outcome.done = outcome.done && !cancel_;
             return outcome;
           });
}

void PrintWindow::StartRun(Run run, int steps, const std::function<Outcome()>& work) {
  cancel_ = false;
  running_ = run;
  SetInputsEnabled(false);
  progressBar_->setRange(0, steps);
  progressBar_->setValue(0);
  progressBar_->setVisible(true);
  cancelButton_->setVisible(true);
  cancelButton_->setEnabled(true);
  cancelButton_->setFocus();
  openFolderButton_->setVisible(false);
  statusLabel_->setText(run == Run::Pdfs ? QStringLiteral("正在生成 PDF…")
                                         : QStringLiteral("正在打印…"));
  run_.setFuture(QtConcurrent::run(work));
}

void PrintWindow::Progress(std::size_t done) {
  progressBar_->setValue(std::max(progressBar_->value(), static_cast<int>(done)));
}

void PrintWindow::Cancel() {
  if (folderWait_.isActive()) {
    EndWaiting();
    runFolder_.reset();
    statusLabel_->setText(QStringLiteral("已取消，没有生成任何文件"));
    return;
  }
  cancel_ = true;
  cancelButton_->setEnabled(false);
  statusLabel_->setText(QStringLiteral("正在取消…"));
}

void PrintWindow::FinishRun() {
  if (asking_) {
    finishWaiting_ = true;  // the close question decides what becomes of this run
    return;
  }
  Outcome outcome = run_.result();
  if (runFolder_ != nullptr && outcome.done) {
    outcome.done = runFolder_->Commit(RunFileNames(), replace_, outcome.error);
  }
  runFolder_.reset();  // whatever is still staged goes with it, and the folder is let go
  printer_.reset();
  SetInputsEnabled(true);
  progressBar_->setVisible(false);
  cancelButton_->setVisible(false);
  const bool pdfs = running_ == Run::Pdfs;
  if (outcome.done) {
    statusLabel_->setText(
        pdfs ? (choices_->Choice().sameSet
                    ? QStringLiteral("已生成 %1 份 PDF（全班同一套题；另有全班题目和全班答案），"
                                     "保存在 %2")
                    : QStringLiteral("已生成 %1 份 PDF（另有全班题目、全班答案和批改答案），"
                                     "保存在 %2"))
                   .arg(sets_.size())
                   .arg(folderBox_->text())
             : SentStatus());
    openFolderButton_->setVisible(pdfs);
    // The seed stays for the next run, so PDFs and a printout made one after the other match.
    statusLabel_->setText(statusLabel_->text() +
                          QStringLiteral("；题目编号 %1").arg(seedBox_->text()));
    if (!aimedNote_.isEmpty()) {
      statusLabel_->setText(statusLabel_->text() + u'\n' + aimedNote_);
    }
    memory_.NoteSeedUsed(seedBox_->text(), QDate::currentDate());
    ShowSeedNote();
  } else if (cancel_) {
    statusLabel_->setText(pdfs ? QStringLiteral("已取消，没有留下任何文件")
                               : QStringLiteral("已取消打印"));
  } else {
    ShowError(QStringLiteral("没有完成：") + outcome.error);
  }
  Remember();
  if (openFolderButton_->isVisible()) {
    openFolderButton_->setFocus();
  } else {
    statusLabel_->setFocus();
  }
  emit RunEnded();
}

PrintWindow::EarlierRun PrintWindow::AskAboutEarlierRun(const QString& folder, int files) {
  QMessageBox question(QMessageBox::Question, windowTitle(),
                       QStringLiteral("文件夹 %1 里已经有 %2 个以前生成的 PDF。")
                           .arg(QDir::toNativeSeparators(folder))
                           .arg(files),
                       QMessageBox::NoButton, this);
  question.setObjectName(QStringLiteral("earlierRunQuestion"));
  question.setInformativeText(
      QStringLiteral("替换：删掉以前的 PDF（包括名单里已经没有的学生），换成这次的。\n"
                     "新文件夹：这次的 PDF 放进一个新文件夹，以前的保持原样。"));
  QPushButton* replace =
      question.addButton(QStringLiteral("替换(&R)"), QMessageBox::DestructiveRole);
  QPushButton* fresh = question.addButton(QStringLiteral("新文件夹(&N)"), QMessageBox::AcceptRole);
  question.addButton(QStringLiteral("取消(&C)"), QMessageBox::RejectRole);
  question.setDefaultButton(fresh);
  question.exec();
  if (question.clickedButton() == replace) {
    return EarlierRun::Replace;
  }
  return question.clickedButton() == fresh ? EarlierRun::NewFolder : EarlierRun::Cancel;
}

QString PrintWindow::FreshFolder(const QString& folder) {
  // x-2 goes on to x-3, not x-2-2.
  static const QRegularExpression kNumbered(QStringLiteral("^(.*)-([0-9]{1,6})$"));
  QString base = folder;
  int n = 2;
  if (const QRegularExpressionMatch numbered = kNumbered.match(folder); numbered.hasMatch()) {
    base = numbered.captured(1);
    n = numbered.captured(2).toInt() + 1;
  }
  for (;; ++n) {
    const QString candidate = base + QStringLiteral("-%1").arg(n);
    if (!QFileInfo::exists(candidate)) {
      return candidate;
    }
  }
}

void PrintWindow::OpenFolder() {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folderBox_->text()))) {
    ShowError(QStringLiteral("没有能打开文件夹的文件管理器；PDF 在 %1")
                  .arg(QDir::toNativeSeparators(folderBox_->text())));
  }
}
