#include "print_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "aimed_pupils.h"
#include "desktop/named_widget.h"
#include "desktop/plain_paste_edit.h"
#include "guide.h"
#include "marks/store/marks_store.h"
#include "paper/entry_limit.h"
#include "paper/sheet_font.h"
#include "paper_choices.h"
#include "qt_text/qt_text.h"
#include "roster/desktop/pupil_file_name.h"
#include "roster/desktop/roster.h"
#include "run_folder.h"
#include "seed_note.h"
#include "worksheet/random_draws.h"

namespace {

using tessorin::desktop::MakeNamed;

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

}  // namespace

PrintWindow::PrintWindow(QWidget* parent)
    : QWidget(parent),
      classBox_(MakeNamed<QLineEdit>(this, "classBox")),
      pupilsBox_(MakeNamed<PlainPasteEdit>(this, "pupilsBox")),
      pupilsCount_(MakeNamed<QLabel>(this, "pupilsCount")),
      openRosterButton_(
          MakeNamed<QPushButton>(this, "openRosterButton", QStringLiteral("打开名单(&O)…"))),
      seedBox_(MakeNamed<QLineEdit>(this, "seedBox", NewSeed())),
      setBox_(MakeNamed<QSpinBox>(this, "setBox")),
      newSeedButton_(
          MakeNamed<QPushButton>(this, "newSeedButton", QStringLiteral("换一批题目(&N)"))),
      seedNote_(MakeNamed<QLabel>(this, "seedNote")),
      choices_(MakeNamed<PaperChoices>(this, "paperChoices")),
      folderBox_(MakeNamed<QLineEdit>(this, "folderBox")),
      chooseFolderButton_(
          MakeNamed<QPushButton>(this, "chooseFolderButton", QStringLiteral("选择(&L)…"))),
      pdfButton_(MakeNamed<QPushButton>(this, "pdfButton", QStringLiteral("生成 PDF(&D)"))),
      printButton_(MakeNamed<QPushButton>(this, "printButton", QStringLiteral("打印(&T)…"))),
      previewButton_(MakeNamed<QPushButton>(this, "previewButton", QStringLiteral("预览(&V)…"))),
      markingKeyButton_(
          MakeNamed<QPushButton>(this, "markingKeyButton", QStringLiteral("打印批改答案(&A)"))),
      printerLabel_(MakeNamed<QLabel>(this, "printerLabel")),
      copiesBox_(MakeNamed<QSpinBox>(this, "copiesBox")),
      rememberCopiesBox_(
          MakeNamed<QCheckBox>(this, "rememberCopiesBox", QStringLiteral("记住份数(&M)"))),
      aimedCheck_(MakeNamed<QCheckBox>(this, "aimedCheck", QStringLiteral("按错题练习"))),
      progressBar_(MakeNamed<QProgressBar>(this, "progressBar")),
      cancelButton_(MakeNamed<QPushButton>(this, "cancelButton", QStringLiteral("取消(&X)"))),
      statusLabel_(MakeNamed<QLabel>(this, "statusLabel")),
      openFolderButton_(
          MakeNamed<QPushButton>(this, "openFolderButton", QStringLiteral("打开文件夹(&K)"))),
      errorLabel_(MakeNamed<QLabel>(this, "errorLabel")) {
  setObjectName(QStringLiteral("PrintWindow"));
  setWindowTitle(QStringLiteral("Tessorin 打印"));
  setWindowIcon(QIcon(QStringLiteral(":/tessorin.ico")));

  classBox_->setPlaceholderText(QStringLiteral("例如 四(2)班"));
  pupilsBox_->setPlaceholderText(QStringLiteral("每行一个姓名；可以从表格里复制一列粘贴进来"));
  pupilsBox_->setTabChangesFocus(true);
  // A lost page names its 题目编号 and 第 N 套: with that one pupil listed and N here, the same
  // set is made again, as --seed and --set do.
  setBox_->setRange(1, WindowMemory::kMaxFirstSet);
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
    // Read out without its key: "班级", not "班级(C)".
    if (buddy->accessibleName().isEmpty()) {
      static const QRegularExpression kKey(QStringLiteral("\\(&.\\)$"));
      buddy->setAccessibleName(QString(text).remove(kKey));
    }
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
  seedNote_->setWordWrap(true);
  auto* seedColumn = new QVBoxLayout;
  seedColumn->addLayout(seedRow);
  seedColumn->addWidget(seedNote_);
  grid->addLayout(seedColumn, 2, 1);
  grid->addWidget(newSeedButton_, 2, 2);
  grid->addWidget(label(QStringLiteral("打印内容(&P)"), choices_->Controls().front()), 3, 0);
  // 按错题练习 goes with the other choices of what the sets hold.
  aimedCheck_->setToolTip(
      QStringLiteral("按批改记录里每个学生最近的错题多出这类题；选了全班同一套题，就按全班的错题出。"
                     "没有错题的学生照常出题"));
  auto* choiceColumn = new QVBoxLayout;
  choiceColumn->addWidget(choices_);
  choiceColumn->addWidget(aimedCheck_);
  grid->addLayout(choiceColumn, 3, 1, 1, 2);
  grid->addWidget(label(QStringLiteral("保存到(&F)"), folderBox_), 4, 0);
  grid->addWidget(folderBox_, 4, 1);
  grid->addWidget(chooseFolderButton_, 4, 2);
  // Where a print goes, and how many of each: seen before 打印… is pressed, not only inside it.
  copiesBox_->setRange(1, WindowMemory::kMaxCopies);
  copiesBox_->setAccessibleName(QStringLiteral("份数"));
  printerLabel_->setTextFormat(Qt::PlainText);
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(printerLabel_, 1);
  printerRow->addWidget(label(QStringLiteral("份数(&U)"), copiesBox_));
  printerRow->addWidget(copiesBox_);
  printerRow->addWidget(rememberCopiesBox_);
  grid->addLayout(printerRow, 5, 0, 1, 3);
  auto* actions = new QHBoxLayout;
  actions->addWidget(pdfButton_);
  actions->addWidget(previewButton_);
  actions->addWidget(printButton_);
  actions->addWidget(markingKeyButton_);
  actions->addWidget(progressBar_, 1);
  actions->addWidget(cancelButton_);
  actions->addStretch();
  // The teachers' guide, in the browser: each field, class lists, what to do when a page is lost.
  auto* helpButton = MakeNamed<QPushButton>(this, "helpButton", QStringLiteral("帮助(&H)"));
  actions->addWidget(helpButton);
  connect(helpButton, &QPushButton::clicked, this, [this] {
    const QString guide = GuidePath();
    if (guide.isEmpty()) {
      ShowError(QStringLiteral("找不到使用说明：它应该在 %1")
                    .arg(QDir::toNativeSeparators(InstalledGuidePath())));
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) {
      ShowError(QStringLiteral("没有能打开使用说明的浏览器；使用说明在 %1")
                    .arg(QDir::toNativeSeparators(guide)));
    }
  });
  grid->addLayout(actions, 6, 0, 1, 3);
  auto* results = new QHBoxLayout;
  results->addWidget(statusLabel_, 1);
  results->addWidget(openFolderButton_);
  grid->addLayout(results, 7, 0, 1, 3);
  grid->addWidget(errorLabel_, 8, 0, 1, 3);
  grid->setRowStretch(1, 1);
  resize(640, 520);

  QList<QWidget*> order{classBox_, pupilsBox_, openRosterButton_,
                        seedBox_,  setBox_,    newSeedButton_};
  order << choices_->Controls();
  order << aimedCheck_;
  order << QList<QWidget*>{folderBox_,    chooseFolderButton_, copiesBox_,   rememberCopiesBox_,
                           pdfButton_,    previewButton_,      printButton_, markingKeyButton_,
                           cancelButton_, openFolderButton_};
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
  // Aimed sets are other problems than a normal run's under the same 题目编号 and sets, and the
  // marks could not tell the two runs apart: practice aimed at errors starts a 题目编号 of its own.
  connect(aimedCheck_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      seedBox_->setText(NewSeed());
      setBox_->setValue(1);
    }
  });
  connect(seedBox_, &QLineEdit::textChanged, this, &PrintWindow::ShowSeedNote);
  connect(folderBox_, &QLineEdit::textEdited, this, [this] { folderTyped_ = true; });
  connect(openRosterButton_, &QPushButton::clicked, this, &PrintWindow::ChooseRoster);
  connect(chooseFolderButton_, &QPushButton::clicked, this, &PrintWindow::ChooseFolder);
  connect(pdfButton_, &QPushButton::clicked, this, &PrintWindow::WritePdfs);
  connect(printButton_, &QPushButton::clicked, this, &PrintWindow::ChoosePrinter);
  connect(previewButton_, &QPushButton::clicked, this, &PrintWindow::Preview);
  markingKeyButton_->setToolTip(
      QStringLiteral("每个学生所选练习页的答案，按名单顺序，几个学生一页：批改一天的练习用"));
  connect(markingKeyButton_, &QPushButton::clicked, this, &PrintWindow::ChooseMarkingKeyPrinter);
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
  if (!memory_.seed.isEmpty()) {
    seedBox_->setText(memory_.seed);
    setBox_->setValue(memory_.firstSet);
  }
  ShowSeedNote();
  if (!memory_.chosenFolder.isEmpty()) {
    folderBox_->setText(memory_.chosenFolder);
    folderTyped_ = true;
  }
  choices_->SetChoice(memory_.choice);
  copiesBox_->setValue(memory_.copies);
  rememberCopiesBox_->setChecked(memory_.rememberCopies);
  ShowPrinter();
}

void PrintWindow::Remember() {
  memory_.classText = classBox_->text();
  memory_.listPath = fromList_ ? listPath_ : QString();
  memory_.pupilsText = pupilsBox_->toPlainText();
  memory_.seed = seedBox_->text();
  memory_.firstSet = setBox_->value();
  memory_.chosenFolder = folderTyped_ ? folderBox_->text() : QString();
  memory_.choice = choices_->Choice();
  memory_.copies = copiesBox_->value();
  memory_.rememberCopies = rememberCopiesBox_->isChecked();
  memory_.Save();
}

PrintWindow::~PrintWindow() {
  cancel_ = true;
  run_.waitForFinished();
}

bool PrintWindow::Busy() const { return run_.isRunning() || folderWait_.isActive(); }

void PrintWindow::SetMarksDatabase(const QString& path) { marksPath_ = path; }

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
  // The list the pupils came from, opened again, keeps its problems; another list gets new ones.
  const bool sameList =
      !memory_.listPath.isEmpty() && QFileInfo(path).absoluteFilePath() == memory_.listPath;
  ReadList(path, sameList);
}

void PrintWindow::RecallPupils() {
  if (!memory_.listPath.isEmpty()) {
    if (ReadList(memory_.listPath, true)) {
      return;
    }
    // Gone or changed past reading (a USB stick not in): its names as they were, as typed.
    errorLabel_->setText(
        QStringLiteral("上次的名单打不开了（%1），学生框里是上次的名字").arg(errorLabel_->text()));
  }
  showingList_ = true;  // taken up as it was left: not an edit of the teacher's
  pupilsBox_->setPlainText(memory_.pupilsText);
  showingList_ = false;
  fromList_ = false;
  CountPupils();
}

void PrintWindow::ShowSeedNote() {
  seedNote_->setText(
      SeedNote(memory_.seedsFirstUsed.value(seedBox_->text()), QDate::currentDate()));
}

bool PrintWindow::ReadList(const QString& path, bool keepSeed) {
  tessorin::roster::Roster roster;
  tessorin::roster::RosterError error;
  // Read without a default class: a pupil the list gives none takes the class box's at the run.
  if (!tessorin::roster::ReadRoster(path, QString(), roster, error)) {
    ShowError(tessorin::roster::ChineseText(error));
    return false;
  }
  const std::vector<tessorin::roster::Pupil>& pupils = roster.pupils;
  // One class for all: it goes into the class box, and the names one a line.
  const bool oneClass = std::all_of(pupils.begin(), pupils.end(), [&](const auto& pupil) {
    return pupil.classText == pupils.front().classText;
  });
  if (oneClass && !pupils.front().classText.isEmpty()) {
    classBox_->setText(pupils.front().classText);
  } else if (roster.classSource == tessorin::roster::ClassSource::Title ||
             roster.classSource == tessorin::roster::ClassSource::Sheet) {
    // The class the list's title or sheet names, for the teacher to change.
    classBox_->setText(roster.OneClass());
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
  listPath_ = QFileInfo(path).absoluteFilePath();
  memory_.listPath = listPath_;
  CountPupils();
  if (!keepSeed) {
    seedBox_->setText(NewSeed());  // another class gets problems of its own
    setBox_->setValue(1);
  }
  errorLabel_->clear();
  const QString note = tessorin::ToQString(
      tessorin::roster::ChineseListNote(tessorin::View(roster.sheetName), roster.skippedLines));
  statusLabel_->setText(QStringLiteral("已读入 %1 名学生").arg(pupils.size()) +
                        (note.isEmpty() ? QString() : QStringLiteral("（%1）").arg(note)));
  return true;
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
  // A pupil's file is numbered by their set: a reprint from set N keeps the pupil's number.
  const int firstNumber = setBox_->value();
  const int lastNumber = firstNumber + static_cast<int>(listed.size()) - 1;
  for (const tessorin::roster::Pupil& pupil : listed) {
    pupils.push_back({pupil.classText, pupil.nameText});
    fileNames_.push_back(tessorin::roster::PupilFileName(
        firstNumber + static_cast<int>(fileNames_.size()), lastNumber, pupil.nameText, keysOnly));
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
  aimedNote_.clear();
  if (aimedCheck_->isChecked()) {
    QString why;
    const std::optional<QString> note = tessorin::print::AimPupils(
        marksPath_.isEmpty() ? tessorin::marks::MarksStore::DefaultPath() : marksPath_, pupils,
        choice.sameSet, why);
    if (!note) {
      ShowError(why);
      return false;
    }
    aimedNote_ = *note;
    statusLabel_->setText(aimedNote_);
  }
  sets_ = tessorin::paper::BuildPaperSets(static_cast<std::uint32_t>(seed),
                                          static_cast<std::uint64_t>(setBox_->value()), pupils,
                                          choice.sameSet);
  // Several classes: the list's own class column names more than one.
  QStringList classes;
  for (const tessorin::roster::Pupil& pupil : fromList_ ? listed_ : roster.pupils) {
    if (!pupil.classText.isEmpty() && !classes.contains(pupil.classText)) {
      classes << pupil.classText;
    }
  }
  return SplitIntoClasses(listed, fromList_ ? classes.size() > 1 : roster.SeveralClasses());
}

QList<QWidget*> PrintWindow::Inputs() const {
  return {classBox_,
          pupilsBox_,
          openRosterButton_,
          seedBox_,
          setBox_,
          newSeedButton_,
          choices_,
          folderBox_,
          chooseFolderButton_,
          copiesBox_,
          rememberCopiesBox_,
          aimedCheck_,
          pdfButton_,
          previewButton_,
          printButton_,
          markingKeyButton_};
}

void PrintWindow::SetInputsEnabled(bool enabled) {
  for (QWidget* input : Inputs()) {
    input->setEnabled(enabled);
  }
}

// Everything that could change the run waits while it goes on; only Cancel stays.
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
