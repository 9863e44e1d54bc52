#include "print_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <limits>
#include <set>
#include <thread>
#include <utility>

#include "desktop/plain_paste_edit.h"
#include "paper/a4_page.h"
#include "paper/class_files.h"
#include "paper/entry_limit.h"
#include "paper/parallel_pdfs.h"
#include "paper/pdf_target.h"
#include "paper/print_sets.h"
#include "paper/set_pdf.h"
#include "paper/sheet_font.h"
#include "paper_choices.h"
#include "qt_text/qt_text.h"
#include "roster/desktop/pupil_file_name.h"
#include "roster/desktop/roster.h"
#include "run_folder.h"
#include "system_words.h"
#include "worksheet/random_draws.h"

namespace {

template <typename Widget, typename... Arguments>
Widget* Make(QWidget* parent, const char* name, Arguments&&... arguments) {
  auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Documents/Tessorin/<class>-<date>: a new folder for each class and day.
QString DefaultFolder(const QString& classText) {
  const QString cleaned = tessorin::paper::CleanedEntry(classText);
  const QString folder =
      tessorin::roster::SafeFileName((cleaned.isEmpty() ? QStringLiteral("班级") : cleaned) + u'-' +
                                     QDate::currentDate().toString(Qt::ISODate));
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("Tessorin/") + folder);
}

QString NewSeed() { return QString::number(tessorin::ClockSeed()); }

// What a run put on paper, for the status line.
QString PartsWords(const tessorin::paper::PaperChoice& choice) {
  switch (choice.parts) {
    case tessorin::paper::Parts::Problems:
      return QStringLiteral("题目");
    case tessorin::paper::Parts::Answers:
      return QStringLiteral("答案");
    case tessorin::paper::Parts::Both:
      break;
  }
  return choice.keysAtEnd ? QStringLiteral("题目（答案集中在后）") : QStringLiteral("题目和答案");
}

}  // namespace

PrintWindow::PrintWindow(QWidget* parent)
    : QWidget(parent),
      classBox_(Make<QLineEdit>(this, "classBox")),
      pupilsBox_(Make<PlainPasteEdit>(this, "pupilsBox")),
      pupilsCount_(Make<QLabel>(this, "pupilsCount")),
      openRosterButton_(
          Make<QPushButton>(this, "openRosterButton", QStringLiteral("打开名单(&O)…"))),
      seedBox_(Make<QLineEdit>(this, "seedBox", NewSeed())),
      setBox_(Make<QSpinBox>(this, "setBox")),
      newSeedButton_(Make<QPushButton>(this, "newSeedButton", QStringLiteral("换一批题目(&N)"))),
      choices_(Make<PaperChoices>(this, "paperChoices")),
      folderBox_(Make<QLineEdit>(this, "folderBox")),
      chooseFolderButton_(
          Make<QPushButton>(this, "chooseFolderButton", QStringLiteral("选择(&L)…"))),
      pdfButton_(Make<QPushButton>(this, "pdfButton", QStringLiteral("生成 PDF(&D)"))),
      printButton_(Make<QPushButton>(this, "printButton", QStringLiteral("打印(&T)…"))),
      previewButton_(Make<QPushButton>(this, "previewButton", QStringLiteral("预览(&V)…"))),
      progressBar_(Make<QProgressBar>(this, "progressBar")),
      cancelButton_(Make<QPushButton>(this, "cancelButton", QStringLiteral("取消(&X)"))),
      statusLabel_(Make<QLabel>(this, "statusLabel")),
      openFolderButton_(
          Make<QPushButton>(this, "openFolderButton", QStringLiteral("打开文件夹(&K)"))),
      errorLabel_(Make<QLabel>(this, "errorLabel")) {
  setObjectName(QStringLiteral("PrintWindow"));
  setWindowTitle(QStringLiteral("Tessorin 打印"));
  setWindowIcon(QIcon(QStringLiteral(":/tessorin.ico")));

  classBox_->setPlaceholderText(QStringLiteral("例如 四(2)班"));
  pupilsBox_->setPlaceholderText(QStringLiteral("每行一个姓名；可以从表格里复制一列粘贴进来"));
  pupilsBox_->setTabChangesFocus(true);
  // A lost page names its 题目编号 and 第 N 套: with that one pupil listed and N here, the same
  // set is made again, as --seed and --set do.
  setBox_->setRange(1, 100000);
  setBox_->setToolTip(QStringLiteral("补印丢了的卷子：照页眉填上“第 N 套”，名单里只留这名学生"));
  seedBox_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,10}")), seedBox_));
  seedBox_->setToolTip(QStringLiteral(
      "同一个题目编号得出同样的题目：PDF 和打印出来的一样；记下它，丢了的卷子可以重新生成"));
  // Their texts carry names and cells from class lists: shown as written, never as markup.
  errorLabel_->setTextFormat(Qt::PlainText);
  statusLabel_->setTextFormat(Qt::PlainText);
  errorLabel_->setStyleSheet(QStringLiteral("color: #b00020"));
  errorLabel_->setWordWrap(true);
  statusLabel_->setWordWrap(true);
  // After a run the keyboard lands on its result, so a screen reader reads it out.
  statusLabel_->setFocusPolicy(Qt::TabFocus);
  statusLabel_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  progressBar_->setVisible(false);
  cancelButton_->setVisible(false);
  openFolderButton_->setVisible(false);

  auto* grid = new QGridLayout(this);
  const auto label = [this](const QString& text, QWidget* buddy) {
    auto* caption = new QLabel(text, this);
    caption->setBuddy(buddy);
    return caption;
  };
  grid->addWidget(label(QStringLiteral("班级(&C)"), classBox_), 0, 0);
  grid->addWidget(classBox_, 0, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("学生(&S)"), pupilsBox_), 1, 0, Qt::AlignTop);
  grid->addWidget(pupilsBox_, 1, 1);
  auto* listSide = new QVBoxLayout;
  listSide->addWidget(openRosterButton_);
  listSide->addWidget(pupilsCount_);
  listSide->addStretch();
  grid->addLayout(listSide, 1, 2);
  grid->addWidget(label(QStringLiteral("题目编号(&E)"), seedBox_), 2, 0);
  auto* seedRow = new QHBoxLayout;
  seedRow->addWidget(seedBox_, 1);
  seedRow->addWidget(label(QStringLiteral("第一名学生用第(&I)"), setBox_));
  seedRow->addWidget(setBox_);
  seedRow->addWidget(new QLabel(QStringLiteral("套"), this));
  grid->addLayout(seedRow, 2, 1);
  grid->addWidget(newSeedButton_, 2, 2);
  grid->addWidget(label(QStringLiteral("打印内容(&P)"), choices_->Controls().front()), 3, 0);
  grid->addWidget(choices_, 3, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("保存到(&F)"), folderBox_), 4, 0);
  grid->addWidget(folderBox_, 4, 1);
  grid->addWidget(chooseFolderButton_, 4, 2);
  auto* actions = new QHBoxLayout;
  actions->addWidget(pdfButton_);
  actions->addWidget(previewButton_);
  actions->addWidget(printButton_);
  actions->addWidget(progressBar_, 1);
  actions->addWidget(cancelButton_);
  actions->addStretch();
  grid->addLayout(actions, 5, 0, 1, 3);
  auto* results = new QHBoxLayout;
  results->addWidget(statusLabel_, 1);
  results->addWidget(openFolderButton_);
  grid->addLayout(results, 6, 0, 1, 3);
  grid->addWidget(errorLabel_, 7, 0, 1, 3);
  grid->setRowStretch(1, 1);
  resize(640, 520);

  QList<QWidget*> order{classBox_, pupilsBox_, openRosterButton_,
                        seedBox_,  setBox_,    newSeedButton_};
  order << choices_->Controls();
  order << QList<QWidget*>{folderBox_,   chooseFolderButton_, pdfButton_,       previewButton_,
                           printButton_, cancelButton_,       openFolderButton_};
  for (qsizetype i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }

  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->installEventFilter(this);
  }
  connect(classBox_, &QLineEdit::textChanged, this, &PrintWindow::UpdateDefaultFolder);
  connect(pupilsBox_, &QPlainTextEdit::textChanged, this, &PrintWindow::PupilsEdited);
  // Enter in a box makes the PDFs: the one action that puts nothing on paper yet.
  for (QLineEdit* box : {classBox_, seedBox_, folderBox_}) {
    connect(box, &QLineEdit::returnPressed, this, &PrintWindow::WritePdfs);
  }
  connect(newSeedButton_, &QPushButton::clicked, this, [this] {
    seedBox_->setText(NewSeed());
    setBox_->setValue(1);
  });
  connect(folderBox_, &QLineEdit::textEdited, this, [this] { folderTyped_ = true; });
  connect(openRosterButton_, &QPushButton::clicked, this, &PrintWindow::ChooseRoster);
  connect(chooseFolderButton_, &QPushButton::clicked, this, &PrintWindow::ChooseFolder);
  connect(pdfButton_, &QPushButton::clicked, this, &PrintWindow::WritePdfs);
  connect(printButton_, &QPushButton::clicked, this, &PrintWindow::ChoosePrinter);
  connect(previewButton_, &QPushButton::clicked, this, &PrintWindow::Preview);
  connect(cancelButton_, &QPushButton::clicked, this, &PrintWindow::Cancel);
  folderWait_.setInterval(250);
  connect(&folderWait_, &QTimer::timeout, this, [this] { TakeFolder(waitingFolder_); });
  connect(openFolderButton_, &QPushButton::clicked, this, &PrintWindow::OpenFolder);
  connect(&run_, &QFutureWatcher<Outcome>::finished, this, &PrintWindow::FinishRun);
  Recall();
  UpdateDefaultFolder();
}

void PrintWindow::Recall() {
  memory_ = WindowMemory::Load();
  classBox_->setText(memory_.classText);
  if (!memory_.chosenFolder.isEmpty()) {
    folderBox_->setText(memory_.chosenFolder);
    folderTyped_ = true;
  }
  choices_->SetChoice(memory_.choice);
}

void PrintWindow::Remember() {
  memory_.classText = classBox_->text();
  memory_.chosenFolder = folderTyped_ ? folderBox_->text() : QString();
  memory_.choice = choices_->Choice();
  memory_.Save();
}

PrintWindow::~PrintWindow() {
  cancel_ = true;
  run_.waitForFinished();
}

bool PrintWindow::Busy() const { return run_.isRunning() || folderWait_.isActive(); }

void PrintWindow::UpdateDefaultFolder() {
  if (!folderTyped_) {
    folderBox_->setText(DefaultFolder(classBox_->text()));
  }
}

void PrintWindow::ShowError(const QString& text) {
  errorLabel_->setText(text);
  statusLabel_->clear();
}

void PrintWindow::OpenRoster(const QString& path) {
  tessorin::roster::Roster roster;
  tessorin::roster::RosterError error;
  // Read without a default class: a pupil the list gives none takes the class box's at the run.
  if (!tessorin::roster::ReadRoster(path, QString(), roster, error)) {
    ShowError(tessorin::roster::ChineseText(error));
    return;
  }
  const std::vector<tessorin::roster::Pupil>& pupils = roster.pupils;
  // One class for all: it goes into the class box, and the names one a line.
  const bool oneClass = std::all_of(pupils.begin(), pupils.end(), [&](const auto& pupil) {
    return pupil.classText == pupils.front().classText;
  });
  if (oneClass && !pupils.front().classText.isEmpty()) {
    classBox_->setText(pupils.front().classText);
  }
  QStringList lines;
  for (const tessorin::roster::Pupil& pupil : pupils) {
    // One pupil a line: a line break inside a cell shows as a space.
    static const QRegularExpression kLineBreaks(
        QStringLiteral("[\\r\\n\\v\\f\\x{85}\\x{2028}\\x{2029}]+"));
    QString shown = oneClass || pupil.classText.isEmpty()
                        ? pupil.nameText
                        : pupil.classText + u'\t' + pupil.nameText;
    lines << shown.replace(kLineBreaks, QStringLiteral(" "));
  }
  // The pupils as read are kept: the box only shows them, until the teacher edits it.
  listed_ = pupils;
  showingList_ = true;
  pupilsBox_->setPlainText(lines.join(u'\n'));
  showingList_ = false;
  fromList_ = true;
  CountPupils();
  seedBox_->setText(NewSeed());  // another class gets problems of its own
  setBox_->setValue(1);
  errorLabel_->clear();
  QStringList notes;
  if (!roster.sheetName.isEmpty()) {
    notes << QStringLiteral("读取了工作表“%1”，第一张工作表没有姓名列").arg(roster.sheetName);
  }
  if (!roster.skippedLines.empty()) {
    notes << tessorin::ToQString(tessorin::roster::ChineseSkippedNote(roster.skippedLines));
  }
  statusLabel_->setText(
      QStringLiteral("已读入 %1 名学生").arg(pupils.size()) +
      (notes.isEmpty() ? QString() : QStringLiteral("（%1）").arg(notes.join(u'；'))));
}

void PrintWindow::PupilsEdited() {
  if (!showingList_) {
    fromList_ = false;  // an edited box is read as typed
    listed_.clear();
    errorLabel_->clear();  // what it said was of the list before this edit
  }
  CountPupils();
}

void PrintWindow::CountPupils() {
  std::size_t count = listed_.size();
  if (!fromList_) {
    tessorin::roster::Roster roster;
    tessorin::roster::RosterError error;
    count = tessorin::roster::ReadRosterBytes(pupilsBox_->toPlainText().toUtf8(),
                                              QStringLiteral("学生名单"), classBox_->text(), roster,
                                              error)
                ? roster.pupils.size()
                : 0;
  }
  pupilsCount_->setText(count == 0 ? QString() : QStringLiteral("共 %1 名").arg(count));
}

void PrintWindow::ChooseRoster() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("打开学生名单"), memory_.rosterFolder,
      QStringLiteral("学生名单 (*.txt *.csv *.tsv *.xlsx *.xls *.et *.ods);;所有文件 (*)"));
  if (!path.isEmpty()) {
    memory_.rosterFolder = QFileInfo(path).absolutePath();
    OpenRoster(path);
  }
}

void PrintWindow::ChooseFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, QStringLiteral("PDF 保存到"), folderBox_->text());
  if (!folder.isEmpty()) {
    folderBox_->setText(folder);
    folderTyped_ = true;
  }
}

bool PrintWindow::PrepareSets() {
  errorLabel_->clear();
  if (const QString problem = choices_->RangeProblem(); !problem.isEmpty()) {
    ShowError(problem);
    return false;
  }
  tessorin::roster::Roster roster;
  if (fromList_) {
    roster.pupils = listed_;
    for (tessorin::roster::Pupil& pupil : roster.pupils) {
      if (pupil.classText.isEmpty()) {
        pupil.classText = classBox_->text();
      }
    }
  } else if (tessorin::roster::RosterError error; !tessorin::roster::ReadRosterBytes(
                 pupilsBox_->toPlainText().toUtf8(), QStringLiteral("学生名单"), classBox_->text(),
                 roster, error)) {
    ShowError(tessorin::roster::ChineseText(error));
    return false;
  }
  const std::vector<tessorin::roster::Pupil>& listed = roster.pupils;
  std::vector<tessorin::paper::Pupil> pupils;
  fileNames_.clear();
  const tessorin::paper::PaperChoice choice = choices_->Choice();
  const bool keysOnly = choice.parts == tessorin::paper::Parts::Answers && !choice.keysAtEnd;
  for (const tessorin::roster::Pupil& pupil : listed) {
    pupils.push_back({pupil.classText, pupil.nameText});
    fileNames_.push_back(tessorin::roster::PupilFileName(static_cast<int>(fileNames_.size()) + 1,
                                                         static_cast<int>(listed.size()),
                                                         pupil.nameText, keysOnly));
  }
  // Every printed page names the class: a sheet without one is no use in a classroom.
  for (const tessorin::roster::Pupil& pupil : listed) {
    if (tessorin::paper::CleanedEntry(pupil.classText).isEmpty()) {
      ShowError(QStringLiteral("学生名单 第 %1 行的学生没有班级：请在“班级”里填写，例如 四(2)班")
                    .arg(pupil.line));
      classBox_->setFocus();
      return false;
    }
  }
  if (const auto tooLong = tessorin::paper::TooLongForPaper(pupils)) {
    const QString where = QStringLiteral("学生名单 第 %1 行").arg(listed[tooLong->pupil].line);
    ShowError(tessorin::ToQString(tooLong->Chinese(tessorin::View(where))));
    return false;
  }
  if (const auto gap = tessorin::paper::FontProblem(pupils)) {
    ShowError(gap->pupil
                  ? gap->Chinese(QStringLiteral("学生名单 第 %1 行").arg(listed[*gap->pupil].line))
                  : gap->Chinese());
    return false;
  }
  bool ok = false;
  const qulonglong seed = seedBox_->text().toULongLong(&ok);
  if (!ok || seed > std::numeric_limits<std::uint32_t>::max()) {
    ShowError(QStringLiteral("题目编号应是 0 到 4294967295 之间的整数"));
    return false;
  }
  sets_ = tessorin::paper::BuildPaperSets(static_cast<std::uint32_t>(seed),
                                          static_cast<std::uint64_t>(setBox_->value()), pupils);
  return true;
}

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

QStringList PrintWindow::RunFileNames() const {
  QStringList names(fileNames_.begin(), fileNames_.end());
  for (const tessorin::paper::ClassFiles& pair : tessorin::paper::ClassFilesFor({}, sets_.size())) {
    names << pair.problems << pair.answers;
  }
  return names;
}

// The folder is held from the first look at it until the run's files are in: another writer
// (tessorin-sheets, another window) is waited for, in sight and cancellable.
void PrintWindow::TakeFolder(const QString& folder) {
  if (!runFolder_) {
    runFolder_ = std::make_unique<RunFolder>();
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
    switch (AskAboutEarlierRun(folder, static_cast<int>(earlier.size()))) {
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
  const auto classFiles = static_cast<int>(tessorin::paper::ClassFilesFor({}, sets_.size()).size());
  StartRun(Run::Pdfs, static_cast<int>(sets_.size()) + 2 * classFiles,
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
             // Then the whole class in two files for the print room, each pupil from an odd page.
             for (const tessorin::paper::ClassFiles& pair :
                  tessorin::paper::ClassFilesFor({}, sets_.size())) {
               const std::vector<tessorin::paper::PaperSet> theirs(sets_.begin() + pair.first,
                                                                   sets_.begin() + pair.end);
               for (const auto& [file, parts] :
                    {std::pair{pair.problems, tessorin::paper::Parts::Problems},
                     std::pair{pair.answers, tessorin::paper::Parts::Answers}}) {
                 if (!outcome.done || cancel_) {
                   break;
                 }
                 const QByteArray pdf = tessorin::paper::RenderClassPdf(
                     theirs, parts, QFileInfo(file).completeBaseName(), choice.layout);
                 if (int number = 0; !run->Write(file, pdf, number)) {
                   outcome.done = false;
                   outcome.error =
                       QStringLiteral("无法写入 %1：%2").arg(file, ChineseSystemError(number));
                 }
                 const std::size_t count = ++done;
                 QMetaObject::invokeMethod(
                     this, [this, count] { Progress(count); }, Qt::QueuedConnection);
               }
             }
             outcome.done = outcome.done && !cancel_;
             return outcome;
           });
}

std::unique_ptr<QPrinter> PrintWindow::NewPrinter() const {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPageLayout(tessorin::paper::A4Layout());
  printer->setDocName(QStringLiteral("Tessorin ") + classBox_->text());
  memory_.GiveTo(*printer);
  return printer;
}

void PrintWindow::ChoosePrinter() {
  // The list, the names and the font are checked before any printer is chosen.
  if (Busy() || !PrepareSets()) {
    return;
  }
  const tessorin::paper::JobPlan job = tessorin::paper::PlanJob(sets_, false, choices_->Choice());
  statusLabel_->setText(
      QStringLiteral("这次打印：%1 名学生，共 %2 页").arg(sets_.size()).arg(job.pages));
  auto printer = NewPrinter();
  printer->setFromTo(1, job.pages);
  QPrintDialog dialog(printer.get(), this);
  dialog.setMinMax(1, job.pages);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  memory_.TakeFrom(*printer);
  const bool twoSided = tessorin::paper::PrintsTwoSided(*printer);
  const Sent sent = WhatIsSent(*printer, twoSided);
  if (sent.pages == 0) {
    return;  // said already
  }
  constexpr int kAskAboveSheets = 200;
  const int sheets =
      (twoSided ? (sent.pages + 1) / 2 : sent.pages) * std::max(printer->copyCount(), 1);
  if (sheets > kAskAboveSheets &&
      QMessageBox::question(
          this, windowTitle(),
          QStringLiteral("这次要打印 %1 名学生，共 %2 页，用纸 %3 张（%4）。要打印吗？")
              .arg(sent.pupils)
              .arg(sent.pages)
              .arg(sheets)
              .arg(twoSided ? QStringLiteral("双面") : QStringLiteral("单面")),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    statusLabel_->setText(QStringLiteral("没有打印"));
    return;
  }
  Print(std::move(printer), twoSided);
}

PrintWindow::Sent PrintWindow::WhatIsSent(const QPrinter& printer, bool twoSided) {
  const tessorin::paper::JobPlan job =
      tessorin::paper::PlanJob(sets_, twoSided, choices_->Choice());
  int first = 1;
  int last = job.pages;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage();
    last = printer.toPage() > 0 ? std::min(printer.toPage(), job.pages) : job.pages;
  }
  if (first > last) {
    ShowError(QStringLiteral("这次打印只有 %1 页，所选的第 %2 页起没有内容；请重新选择页码")
                  .arg(job.pages)
                  .arg(first));
    return {};
  }
  // The pupils with a page in the range: a set's pages run from its start to the next start.
  std::set<std::size_t> pupils;
  for (std::size_t i = 0; i < job.firstPages.size(); ++i) {
    const int start = job.firstPages[i];
    const int end = i + 1 < job.firstPages.size() ? job.firstPages[i + 1] - 1 : job.pages;
    if (start <= last && end >= first) {
      pupils.insert(i % sets_.size());
    }
  }
  return {static_cast<int>(pupils.size()), last - first + 1};
}

void PrintWindow::Preview() {
  if (Busy() || !PrepareSets()) {
    return;
  }
  const tessorin::paper::PaperChoice choice = choices_->Choice();
  auto printer = NewPrinter();
  QPrintPreviewDialog preview(printer.get(), this);
  preview.setObjectName(QStringLiteral("previewDialog"));
  preview.setWindowTitle(QStringLiteral("预览"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, choice](QPrinter* target) {
    const bool twoSided = tessorin::paper::PrintsTwoSided(*target);
    if (target->paintEngine()->type() == QPaintEngine::Picture) {  // the preview's own pages
      tessorin::paper::PreviewSets(*target, sets_, twoSided, choice);
    } else {  // 打印 in the preview: the job goes to the printer whole, as from 打印…
      static_cast<void>(tessorin::paper::PrintSets(*target, sets_, twoSided, choice));
    }
  });
  preview.exec();
}

void PrintWindow::Print(std::unique_ptr<QPrinter> printer, bool twoSided) {
  if (Busy() || !PrepareSets()) {
    return;
  }
  sent_ = WhatIsSent(*printer, twoSided);
  if (sent_.pages == 0) {
    return;
  }
  printer_ = std::move(printer);
  const tessorin::paper::PaperChoice choice = choices_->Choice();
  ran_ = choice;
  StartRun(Run::Printing, static_cast<int>(sets_.size()) * tessorin::paper::PassesOf(choice),
           [this, twoSided, choice] {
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
                                                       printed, &why, mayHandOver);
             if (!outcome.done && !cancel_) {
               outcome.error = why.isEmpty() ? QStringLiteral("打印机无法打印")
                                             : QStringLiteral("打印机无法打印（%1）").arg(why);
             }
             return outcome;
           });
}

QList<QWidget*> PrintWindow::Inputs() const {
  return {classBox_, pupilsBox_, openRosterButton_,   seedBox_,   setBox_,        newSeedButton_,
          choices_,  folderBox_, chooseFolderButton_, pdfButton_, previewButton_, printButton_};
}

void PrintWindow::SetInputsEnabled(bool enabled) {
  for (QWidget* input : Inputs()) {
    input->setEnabled(enabled);
  }
}

// Everything that could change the run waits while it goes on; only Cancel stays.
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
        pdfs ? QStringLiteral("已生成 %1 份 PDF（另有全班题目和全班答案），保存在 %2")
                   .arg(sets_.size())
                   .arg(folderBox_->text())
             : QStringLiteral("已把 %1 名学生的%2送去打印，共 %3 页")
                   .arg(sent_.pupils)
                   .arg(PartsWords(ran_))
                   .arg(sent_.pages));
    openFolderButton_->setVisible(pdfs);
    // The seed stays for the next run, so PDFs and a printout made one after the other match.
    statusLabel_->setText(statusLabel_->text() +
                          QStringLiteral("；题目编号 %1").arg(seedBox_->text()));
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

void PrintWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && Busy()) {
    Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool PrintWindow::eventFilter(QObject* watched, QEvent* event) {
  // Outside a dialog a button takes only Space; Enter pressed on it presses it too, as teachers
  // expect. Only a key that reaches the button itself counts, never one a box passed on.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* button = qobject_cast<QPushButton*>(watched);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button != nullptr &&
        button->isEnabled()) {
      button->animateClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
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

void PrintWindow::closeEvent(QCloseEvent* event) {
  if (!Busy()) {
    Remember();
    event->accept();
    return;
  }
  const bool printing = running_ == Run::Printing;
  QMessageBox question(QMessageBox::Question, windowTitle(),
                       printing ? QStringLiteral("还在准备打印。要取消打印并关闭窗口吗？")
                                : QStringLiteral("还在生成 PDF。要取消并关闭窗口吗？"),
                       QMessageBox::NoButton, this);
  question.setObjectName(QStringLiteral("closeQuestion"));
  QPushButton* stop = question.addButton(QStringLiteral("取消并关闭(&Q)"), QMessageBox::AcceptRole);
  QPushButton* goOn = question.addButton(QStringLiteral("继续(&G)"), QMessageBox::RejectRole);
  question.setDefaultButton(goOn);
  // While the teacher decides, nothing goes to the printer or into the folder.
  asking_ = true;
  holdHandOver_ = true;
  question.exec();
  asking_ = false;
  const bool stopping = question.clickedButton() == stop;
  if (stopping) {
    Cancel();
  }
  holdHandOver_ = false;
  if (!stopping) {
    event->ignore();
    if (std::exchange(finishWaiting_, false)) {
      FinishRun();
    }
    return;
  }
  run_.waitForFinished();  // a cancelled run sends nothing and leaves nothing behind
  finishWaiting_ = false;
  runFolder_.reset();
  event->accept();
}

void PrintWindow::OpenFolder() {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folderBox_->text()))) {
    ShowError(QStringLiteral("没有能打开文件夹的文件管理器；PDF 在 %1")
                  .arg(QDir::toNativeSeparators(folderBox_->text())));
  }
}
