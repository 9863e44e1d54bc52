/*
 * Top-level marks window. It opens the marks database named at construction and lets a class, one
 * of its runs and a page be chosen. That page goes to the MarkingPane, and class results appear in
 * a ClassView tab. Choices cascade FillClasses → ClassChosen → RunChosen → PageChosen, each
 * filling the next box under a signal blocker and then calling the next step directly. The chosen
 * class, run and page are kept in QSettings and restored on the next open. File buttons open run
 * records, import and export marks files, and write a class report, each reporting through the
 * status or error label.
 */
#include "marks_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "aimed_practice.h"
#include "class_view.h"
#include "desktop/named_widget.h"
#include "marking_pane.h"
#include "marks/report/class_report.h"
#include "marks/rules/marks_file.h"
#include "marks/rules/record_limits.h"
#include "paper/pdf_target.h"

namespace {

using namespace tessorin::marks;

using tessorin::desktop::MakeNamed;

QString Q(const std::string& text) { return QString::fromStdString(text); }
// Takes an explicit length because a string_view need not end in a null; the bytes are read as
// UTF-8.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every caller builds a QSettings with the same organisation and application names, so reads and
// writes share one store.
QSettings Settings() {
  return QSettings(QStringLiteral("Tessorin"), QStringLiteral("tessorin-marks"));
}

// A file's bytes, at most `limit` of them: a larger file reads as too large, never whole.
enum class Read { kDone, kCannotRead, kTooLarge };
// Reads at most limit + 1 bytes, so one byte more than limit is enough to detect a larger file.
// With limit 1000, a 1001-byte file returns kTooLarge with bytes emptied, while a 1000-byte file
// returns kDone. A missing path or a directory returns kCannotRead.
Read ReadBounded(const QString& path, std::size_t limit, QByteArray& bytes) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    return Read::kCannotRead;
  }
  bytes = file.read(static_cast<qint64>(limit) + 1);
  if (bytes.size() > static_cast<qsizetype>(limit)) {
    bytes.clear();
    return Read::kTooLarge;
  }
  return Read::kDone;
}

// Gives a line such as "date · 题目编号 seed · 全班第 N 套 · 第 1–4 页 · 30 人". sameSet chooses the set
// wording, and the pupil count is left off when the run has no list.
QString RunText(const RunRecord& run) {
  QString text = QStringLiteral("%1 · 题目编号 %2 · %3 · 第 %4–%5 页")
                     .arg(Q(run.date))
                     .arg(run.key.seed)
                     .arg(run.key.sameSet ? QStringLiteral("全班第 %1 套").arg(run.key.firstSet)
                                          : QStringLiteral("从第 %1 套起").arg(run.key.firstSet))
                     .arg(run.firstPage)
                     .arg(run.lastPage);
  if (!run.pupils.empty()) {
    text += QStringLiteral(" · %1 人").arg(run.pupils.size());
  }
  return text;
}

// The settings key for a run, "seed/firstSet/1" or "seed/firstSet/0". The class name is not part
// of it, so it is compared only within the runs of one class.
QString RunMemory(const RunKey& key) {
  return QStringLiteral("%1/%2/%3").arg(key.seed).arg(key.firstSet).arg(key.sameSet ? 1 : 0);
}

}  // namespace

MarksWindow::MarksWindow(const QString& databasePath, QWidget* parent)
    : QWidget(parent),
      classBox_(MakeNamed<QComboBox>(this, "classBox")),
      runBox_(MakeNamed<QComboBox>(this, "runBox")),
      pageBox_(MakeNamed<QSpinBox>(this, "pageBox")),
      openRecordButton_(
          MakeNamed<QPushButton>(this, "openRecordButton", QStringLiteral("打开出题记录(&O)…"))),
      exportMarksButton_(
          MakeNamed<QPushButton>(this, "exportMarksButton", QStringLiteral("导出批改记录(&E)…"))),
      importMarksButton_(
          MakeNamed<QPushButton>(this, "importMarksButton", QStringLiteral("导入批改记录(&I)…"))),
      reportButton_(
          MakeNamed<QPushButton>(this, "reportButton", QStringLiteral("导出班级报告(&R)…"))),
      tabs_(MakeNamed<QTabWidget>(this, "tabs")),
      marking_(MakeNamed<MarkingPane>(this, "markingPane")),
      classView_(MakeNamed<ClassView>(this, "classView")),
      statusLabel_(MakeNamed<QLabel>(this, "statusLabel")),
      errorLabel_(MakeNamed<QLabel>(this, "errorLabel")),
      databasePath_(databasePath) {
  setObjectName(QStringLiteral("MarksWindow"));
  setWindowTitle(QStringLiteral("批改记录 - Tessorin"));
  setWindowIcon(QIcon(QStringLiteral(":/tessorin.ico")));
  pageBox_->setPrefix(QStringLiteral("第 "));
  pageBox_->setSuffix(QStringLiteral(" 页"));
  // A starting range before any run is chosen; RunChosen narrows it to the run's pages.
  pageBox_->setRange(1, kPagesPerSet);
  statusLabel_->setTextFormat(Qt::PlainText);
  statusLabel_->setWordWrap(true);
  errorLabel_->setTextFormat(Qt::PlainText);
  errorLabel_->setWordWrap(true);
  errorLabel_->setStyleSheet(QStringLiteral("color: #b00020"));

  auto* choice = new QHBoxLayout;
  // Gives each box a label with a buddy, so the label's Alt key moves focus to the box.
  const auto caption = [this](const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    // Read out without its key: "班级", not "班级(C)".
    static const QRegularExpression kKey(QStringLiteral("\\(&.\\)$"));
    buddy->setAccessibleName(QString(text).remove(kKey));
    return label;
  };
  choice->addWidget(caption(QStringLiteral("班级(&C)"), classBox_));
  choice->addWidget(classBox_, 1);
  choice->addWidget(caption(QStringLiteral("出题(&U)"), runBox_));
  choice->addWidget(runBox_, 3);
  choice->addWidget(caption(QStringLiteral("页(&G)"), pageBox_));
  choice->addWidget(pageBox_);
  auto* files = new QHBoxLayout;
  files->addWidget(openRecordButton_);
  files->addStretch();
  files->addWidget(importMarksButton_);
  files->addWidget(exportMarksButton_);
  files->addWidget(reportButton_);
  // The marked pupil's next set, aimed at the errors their marks show.
  auto* aimedButton =
      MakeNamed<QPushButton>(this, "aimedButton", QStringLiteral("按错题练习…"));
  aimedButton->setToolTip(QStringLiteral(
      "给“批改”里正在批改的学生出一套针对练习：按他最近的错题多出这类题，存成 PDF"));
  files->addWidget(aimedButton);
  tabs_->addTab(marking_, QStringLiteral("批改"));
  tabs_->addTab(classView_, QStringLiteral("班级情况"));
  auto* column = new QVBoxLayout(this);
  column->addLayout(files);
  column->addLayout(choice);
  column->addWidget(tabs_, 1);
  column->addWidget(statusLabel_);
  column->addWidget(errorLabel_);
  // The page's 34 problems side by side want a wide window; a laptop's screen may hold less,
  // and the window opens no larger than its free area, room left for the frame.
  QSize wanted(1180, 760);
  // screen() can be null, in which case 1180×760 is kept. Otherwise, an available area of 1366×728
  // gives min(1180, 1350) × min(760, 680) = 1180×680.
  if (const QScreen* shown = screen()) {
    wanted = wanted.boundedTo(shown->availableGeometry().size() - QSize(16, 48));
  }
  resize(wanted);

  connect(openRecordButton_, &QPushButton::clicked, this, &MarksWindow::ChooseRecordFile);
  connect(exportMarksButton_, &QPushButton::clicked, this, &MarksWindow::ChooseExportFile);
  connect(importMarksButton_, &QPushButton::clicked, this, &MarksWindow::ChooseImportFile);
  connect(reportButton_, &QPushButton::clicked, this, &MarksWindow::ChooseReportFile);
  connect(aimedButton, &QPushButton::clicked, this, [this] {
    const int index = runBox_->currentIndex();
    const std::optional<std::size_t> pupil = marking_->CurrentPupil();
    // Needs an open store, a run in range and a pupil shown in the marking pane.
    if (!store_ || index < 0 || static_cast<std::size_t>(index) >= runs_.size() || !pupil) {
      ShowError(QStringLiteral("先在“批改”里选一名学生。"));
      return;
    }
    // Copies the run because RunsChanged below replaces runs_.
    const RunRecord run = runs_[static_cast<std::size_t>(index)];
    // When an outcome comes back, its line goes to status or error according to written. The run
    // list is then reread while the marked run stays selected.
    if (const auto outcome = tessorin::marks_window::OfferPractice(
            this, *store_, run.key.className, run.pupils[*pupil], FileFolder())) {
      outcome->written ? Say(outcome->line) : ShowError(outcome->line);
      RunsChanged();
    }
  });
  // Index changes in the three boxes feed the cascade. Code that refills a box blocks its signals
  // and calls the next step itself.
  connect(classBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!choosing_) {
      ClassChosen();
    }
  });
  connect(runBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!choosing_) {
      RunChosen();
    }
  });
  connect(pageBox_, &QSpinBox::valueChanged, this, [this] {
    if (!choosing_) {
      PageChosen();
    }
  });
  // A save only marks the class view stale; it is rebuilt when its tab is next shown.
  connect(marking_, &MarkingPane::Saved, this, [this] {
    classViewStale_ = true;
    errorLabel_->clear();
  });
  connect(marking_, &MarkingPane::Failed, this, &MarksWindow::ShowError);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    if (tabs_->currentWidget() == classView_ && classViewStale_) {
      RefreshClassView();
    }
  });

  StoreFault fault{};
  // Open fills fault when it returns no store.
  store_ = MarksStore::Open(databasePath_, fault);
  if (!store_) {
    // Nothing else is done with a database that is not ours, newer, or unreadable.
    ShowError(ChineseStoreFault(fault, databasePath_));
    for (QWidget* input : std::initializer_list<QWidget*>{
             classBox_, runBox_, pageBox_, openRecordButton_, exportMarksButton_,
             importMarksButton_, reportButton_, aimedButton, tabs_}) {
      input->setEnabled(false);
    }
    return;
  }
  // Restores the last class. FillClasses falls back to the first class when the saved one is gone.
  const QSettings settings = Settings();
  FillClasses(settings.value(QStringLiteral("class")).toString());
}

MarksWindow::~MarksWindow() = default;

std::string MarksWindow::ChosenClass() const { return classBox_->currentText().toStdString(); }

// Blocked so ClassChosen runs exactly once, by the direct call below. If the class list is empty,
// the index is −1 and ClassChosen lists no runs.
void MarksWindow::FillClasses(const QString& wanted) {
  {
    const QSignalBlocker quiet(classBox_);
    classBox_->clear();
    for (const std::string& name : store_->Classes()) {
      classBox_->addItem(Q(name));
    }
    const int found = classBox_->findText(wanted);
    classBox_->setCurrentIndex(found >= 0 ? found : 0);
  }
  ClassChosen();
}

void MarksWindow::ClassChosen() {
  classViewStale_ = true;
  runs_.clear();
  if (classBox_->currentIndex() >= 0) {
    runs_ = store_->Runs(ChosenClass());
    std::reverse(runs_.begin(), runs_.end());  // the newest first: the one being marked
  }
  {
    const QSignalBlocker quiet(runBox_);
    runBox_->clear();
    for (const RunRecord& run : runs_) {
      runBox_->addItem(RunText(run));
    }
    const QSettings settings = Settings();
    const QString remembered = settings.value(QStringLiteral("run")).toString();
    // Picks the remembered run if it is listed, otherwise index 0, the newest.
    int chosen = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      if (RunMemory(runs_[i].key) == remembered) {
        chosen = static_cast<int>(i);
      }
    }
    // −1 when there are no runs, so RunChosen clears the marking pane.
    runBox_->setCurrentIndex(runs_.empty() ? -1 : chosen);
  }
  RunChosen();
  // Rebuilt now only when its tab is visible; otherwise the stale flag defers the work.
  if (tabs_->currentWidget() == classView_) {
    RefreshClassView();
  }
}

void MarksWindow::RunsChanged() {
  // A run kept while another is being marked: listed, and the one being marked stays shown.
  const int index = runBox_->currentIndex();
  const std::optional<RunKey> shown =
      index >= 0 && static_cast<std::size_t>(index) < runs_.size()
          ? std::optional(runs_[static_cast<std::size_t>(index)].key)
          : std::nullopt;
  // Runs are reversed as in ClassChosen so indices keep the newest-first order.
  runs_ = store_->Runs(ChosenClass());
  std::reverse(runs_.begin(), runs_.end());
  // Nothing here calls RunChosen, so the marking pane keeps its page and pupil.
  const QSignalBlocker quiet(runBox_);
  runBox_->clear();
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    runBox_->addItem(RunText(runs_[i]));
    if (shown && runs_[i].key == *shown) {
      runBox_->setCurrentIndex(static_cast<int>(i));
    }
  }
  classViewStale_ = true;
}

void MarksWindow::RunChosen() {
  const int index = runBox_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= runs_.size()) {
    marking_->Clear();
    return;
  }
  const RunRecord& run = runs_[static_cast<std::size_t>(index)];
  {
    const QSignalBlocker quiet(pageBox_);
    // setRange clamps the current value into the run's pages: page 5 under a run of pages 1–3
    // becomes 3.
    pageBox_->setRange(run.firstPage, run.lastPage);
    const QSettings settings = Settings();
    // The saved page is used only for the run it was saved with; other runs keep the clamped
    // value.
    if (settings.value(QStringLiteral("run")).toString() == RunMemory(run.key)) {
      pageBox_->setValue(settings.value(QStringLiteral("page"), run.firstPage).toInt());
    }
  }
  PageChosen();
}

void MarksWindow::PageChosen() {
  const int index = runBox_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= runs_.size()) {
    return;
  }
  // ShowPage reloads the pupil list from the store, so changing the page starts again at the first
  // unmarked pupil.
  marking_->ShowPage(*store_, runs_[static_cast<std::size_t>(index)], pageBox_->value());
  // Saved after each page shown, so the next open returns to this class, run and page.
  Remember();
}

void MarksWindow::Remember() const {
  const int index = runBox_->currentIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= runs_.size()) {
    return;
  }
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("class"), classBox_->currentText());
  settings.setValue(QStringLiteral("run"), RunMemory(runs_[static_cast<std::size_t>(index)].key));
  settings.setValue(QStringLiteral("page"), pageBox_->value());
}

// Shows an empty list when no class is chosen, then clears the stale flag.
void MarksWindow::RefreshClassView() {
  classView_->Show(classBox_->currentIndex() >= 0 ? store_->ClassMarks(ChosenClass())
                                                  : std::vector<PageMark>{});
  classViewStale_ = false;
}

// Each of Say and ShowError clears the other label, so only one message shows at a time.
void MarksWindow::Say(const QString& line) {
  errorLabel_->clear();
  statusLabel_->setText(line);
}

void MarksWindow::ShowError(const QString& line) {
  statusLabel_->clear();
  errorLabel_->setText(line);
}

// The documents folder is the starting place for every file dialog.
QString MarksWindow::FileFolder() const {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void MarksWindow::OpenRunRecord(const QString& path) {
  if (!store_) {
    return;
  }
  QByteArray bytes;
  const Read read = ReadBounded(path, limits::kRecordBytes, bytes);
  if (read == Read::kCannotRead) {
    ShowError(QStringLiteral("打不开 %1。").arg(QDir::toNativeSeparators(path)));
    return;
  }
  // A too-large file is not parsed; it reaches the same ChineseFileFault message as a parse fault.
  const RecordReading reading =
      read == Read::kTooLarge ? RecordReading{std::nullopt, FileFault::kTooLarge}
                              : ReadRunRecord(std::string_view(
                                    bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!reading.record) {
    ShowError(Q(ChineseFileFault(reading.fault, "出题记录")));
    return;
  }
  if (!store_->AddRun(*reading.record)) {
    ShowError(QStringLiteral("没有记下这次出题：%1").arg(store_->LastError()));
    return;
  }
  const RunRecord& run = *reading.record;
  // The run just opened is the one to mark: its class, itself, its first page.
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("run"), RunMemory(run.key));
  settings.setValue(QStringLiteral("page"), run.firstPage);
  FillClasses(Q(run.key.className));
  Say(QStringLiteral("已打开 %1 的出题记录：%2 名学生，第 %3–%4 页。")
          .arg(Q(run.key.className))
          .arg(run.pupils.size())
          .arg(run.firstPage)
          .arg(run.lastPage));
}

void MarksWindow::ExportMarks(const QString& path) {
  if (!store_) {
    return;
  }
  const MarksFile file = store_->Export();
  const std::string text = MarksFileText(file);
  QString error;
  // replace=true lets the export overwrite the file chosen in the save dialog.
  if (!tessorin::paper::WriteNewFile(path, QByteArray::fromStdString(text), /*replace=*/true,
                                     error)) {
    ShowError(QStringLiteral("没有导出批改记录：%1").arg(error));
    return;
  }
  Say(QStringLiteral("已导出 %1 次出题的 %2 条批改记录到 %3。")
          .arg(file.runs.size())
          .arg(file.marks.size())
          .arg(QDir::toNativeSeparators(path)));
}

void MarksWindow::ImportMarks(const QString& path) {
  if (!store_) {
    return;
  }
  QByteArray bytes;
  const Read read = ReadBounded(path, limits::kMarksFileBytes, bytes);
  if (read == Read::kCannotRead) {
    ShowError(QStringLiteral("打不开 %1。").arg(QDir::toNativeSeparators(path)));
    return;
  }
  MarksReading reading = read == Read::kTooLarge
                             ? MarksReading{std::nullopt, FileFault::kTooLarge}
                             : ReadMarksFile(std::string_view(
                                   bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!reading.file) {
    ShowError(Q(ChineseFileFault(reading.fault, "批改记录文件")));
    return;
  }
  const std::optional<MergeCount> count = store_->Import(*reading.file);
  if (!count) {
    ShowError(QStringLiteral("没有导入批改记录：%1").arg(store_->LastError()));
    return;
  }
  // Refills with the current class name, so imported classes appear and the selection stays where
  // it was.
  FillClasses(classBox_->currentText());
  Say(QStringLiteral("已导入：新增 %1 条，更新 %2 条，保留原有的 %3 条。")
          .arg(count->added)
          .arg(count->replaced)
          .arg(count->kept));
}

void MarksWindow::ExportClassReport(const QString& path) {
  if (!store_ || classBox_->currentIndex() < 0) {
    ShowError(QStringLiteral("先选一个班级。"));
    return;
  }
  QString error;
  // ChosenClass is read twice from the same box, once for the marks and once for the report's
  // title.
  if (!WriteClassReport(store_->ClassMarks(ChosenClass()), ChosenClass(), path, error)) {
    ShowError(QStringLiteral("没有导出班级报告：%1").arg(error));
    return;
  }
  Say(QStringLiteral("已导出班级报告 %1。").arg(QDir::toNativeSeparators(path)));
}

void MarksWindow::ChooseRecordFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("打开出题记录"), FileFolder(),
                                   QStringLiteral("出题记录 (*.json);;所有文件 (*)"));
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) {
    OpenRunRecord(path);
  }
}

void MarksWindow::ChooseExportFile() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出批改记录"),
                                                    QDir(FileFolder()).filePath(Q(kMarksFileName)),
                                                    QStringLiteral("批改记录 (*.json)"));
  if (!path.isEmpty()) {
    ExportMarks(path);
  }
}

void MarksWindow::ChooseImportFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("导入批改记录"), FileFolder(),
                                   QStringLiteral("批改记录 (*.json);;所有文件 (*)"));
  if (!path.isEmpty()) {
    ImportMarks(path);
  }
}

void MarksWindow::ChooseReportFile() {
  // Checked before the dialog so no dialog opens without a class; ExportClassReport checks again,
  // together with the store.
  if (classBox_->currentIndex() < 0) {
    ShowError(QStringLiteral("先选一个班级。"));
    return;
  }
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("导出班级报告"),
                                   QDir(FileFolder()).filePath(ClassReportFileName(ChosenClass())),
                                   QStringLiteral("PDF (*.pdf)"));
  if (!path.isEmpty()) {
    ExportClassReport(path);
  }
}
