/*
 * Drives the page-marking pane. ShowPage lists a run's pupils, each with its stored status, and
 * opens the first pupil without a mark. ShowPupil rebuilds that pupil's set from the run seed to
 * show the page with answers, and fills the inputs from any stored mark. The wrong-problem box and
 * the sheet mirror each other through WrongTyped and ProblemClicked. Saving goes through Keep,
 * which builds a PageMark from the shown pupil and the inputs and writes it to the store; Next
 * then moves on. store_ and current_ gate every action, and Clear resets both and disables the
 * inputs.
 */
#include "marking_pane.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "desktop/named_widget.h"
#include "marks/rules/page_problems.h"
#include "marks/rules/record_limits.h"
#include "page_sheet.h"
#include "paper/paper_set.h"

namespace {

using tessorin::marks::PageMark;

using tessorin::desktop::MakeNamed;

// Reads the std::string as UTF-8, as QString::fromStdString does.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The highest set a run prints: --set reaches 100000 and a list's pupils follow it. A record
// naming a later one was not written by Tessorin, and passing over millions of sets to build it
// would hold the window for minutes.
constexpr std::uint64_t kLastPrintedSet = 100000 + tessorin::marks::limits::kPupilsPerRun;

// Now, as PageMark::marked holds it: UTC to the millisecond.
std::string MarkTimeNow() {
  // The trailing Z is a literal, which is only true because the time is taken in UTC; zzz pads the
  // milliseconds to three digits.
  return QDateTime::currentDateTimeUtc()
      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
      .toStdString();
}

// Writes positions in the form the wrong box accepts: {3, 7, 12} gives "3 7 12", and an empty
// vector gives an empty string.
QString PositionsText(const std::vector<int>& positions) {
  QStringList words;
  for (const int position : positions) {
    words << QString::number(position);
  }
  return words.join(u' ');
}

}  // namespace

MarkingPane::MarkingPane(QWidget* parent)
    : QWidget(parent),
      pupilList_(MakeNamed<QListWidget>(this, "pupilList")),
      pupilLabel_(MakeNamed<QLabel>(this, "pupilLabel")),
      sheet_(MakeNamed<PageSheet>(this, "pageSheet")),
      wrongBox_(MakeNamed<QLineEdit>(this, "wrongBox")),
      minutesBox_(MakeNamed<QLineEdit>(this, "minutesBox")),
      secondsBox_(MakeNamed<QLineEdit>(this, "secondsBox")),
      allRightButton_(MakeNamed<QPushButton>(this, "allRightButton", QStringLiteral("全对(&A)"))),
      absentButton_(MakeNamed<QPushButton>(this, "absentButton", QStringLiteral("缺交(&Q)"))),
      previousButton_(MakeNamed<QPushButton>(this, "previousButton", QStringLiteral("上一个(&P)"))),
      saveButton_(MakeNamed<QPushButton>(this, "saveButton", QStringLiteral("保存，下一个 ↵"))),
      noteLabel_(MakeNamed<QLabel>(this, "noteLabel")) {
  pupilList_->setMaximumWidth(220);
  pupilList_->setAccessibleName(QStringLiteral("学生"));
  pupilLabel_->setTextFormat(Qt::PlainText);
  QFont big = pupilLabel_->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  pupilLabel_->setFont(big);
  wrongBox_->setPlaceholderText(QStringLiteral("错题的题号，如 3 7 12；全对就直接按回车"));
  wrongBox_->setAccessibleName(QStringLiteral("错题题号"));
  // Caps what can be typed; TypedPositions still decides whether the text is valid.
  wrongBox_->setMaxLength(200);
  // The time from the header's ____分____秒.
  minutesBox_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,4}")), minutesBox_));
  // Seconds accept empty or 0–59 in up to two digits, so "7" and "59" pass but "60" does not.
  // Minutes take up to four digits, so a time over kMaxSeconds can still be typed; Keep rejects
  // it.
  secondsBox_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("([0-5]?[0-9])?")), secondsBox_));
  minutesBox_->setAccessibleName(QStringLiteral("用时分钟"));
  secondsBox_->setAccessibleName(QStringLiteral("用时秒"));
  minutesBox_->setMaximumWidth(60);
  secondsBox_->setMaximumWidth(50);
  noteLabel_->setTextFormat(Qt::PlainText);
  noteLabel_->setWordWrap(true);

  auto* entry = new QHBoxLayout;
  auto* wrongCaption = new QLabel(QStringLiteral("错题(&W)"), this);
  wrongCaption->setBuddy(wrongBox_);
  entry->addWidget(wrongCaption);
  entry->addWidget(wrongBox_, 1);
  auto* timeCaption = new QLabel(QStringLiteral("用时(&T)"), this);
  timeCaption->setBuddy(minutesBox_);
  entry->addWidget(timeCaption);
  entry->addWidget(minutesBox_);
  entry->addWidget(new QLabel(QStringLiteral("分"), this));
  entry->addWidget(secondsBox_);
  entry->addWidget(new QLabel(QStringLiteral("秒"), this));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(previousButton_);
  buttons->addStretch();
  buttons->addWidget(absentButton_);
  buttons->addWidget(allRightButton_);
  buttons->addWidget(saveButton_);

  auto* page = new QVBoxLayout;
  page->addWidget(pupilLabel_);
  page->addWidget(sheet_, 1);
  page->addLayout(entry);
  page->addLayout(buttons);
  page->addWidget(noteLabel_);
  auto* sides = new QHBoxLayout(this);
  sides->addWidget(pupilList_);
  sides->addLayout(page, 1);
  // Tab then runs wrong box → minutes → seconds, so the time can follow the wrong numbers without
  // the mouse.
  setTabOrder(wrongBox_, minutesBox_);
  setTabOrder(minutesBox_, secondsBox_);

  // Enter in any of the three boxes saves and moves on, the same as the save button.
  for (QLineEdit* box : {wrongBox_, minutesBox_, secondsBox_}) {
    connect(box, &QLineEdit::returnPressed, this, &MarkingPane::SaveAndNext);
  }
  connect(wrongBox_, &QLineEdit::textEdited, this, &MarkingPane::WrongTyped);
  connect(sheet_, &PageSheet::Toggled, this, &MarkingPane::ProblemClicked);
  connect(saveButton_, &QPushButton::clicked, this, &MarkingPane::SaveAndNext);
  connect(allRightButton_, &QPushButton::clicked, this, &MarkingPane::AllRight);
  connect(absentButton_, &QPushButton::clicked, this, &MarkingPane::Absent);
  connect(previousButton_, &QPushButton::clicked, this, &MarkingPane::Previous);
  // Row −1 arrives when the list empties and is ignored. Rows set by code are set under a
  // QSignalBlocker, so only a user's choice reaches ShowPupil here.
  connect(pupilList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) {
      ShowPupil(static_cast<std::size_t>(row));
    }
  });
  // Starts with no page: no store, no pupil, inputs disabled.
  Clear();
}

void MarkingPane::Clear() {
  // A null store_ means no page is shown; ShowPupil and Keep return early on it.
  store_ = nullptr;
  current_.reset();
  {
    // Without the blocker, clear() would emit currentRowChanged into the row handler.
    const QSignalBlocker quiet(pupilList_);
    pupilList_->clear();
  }
  pupilLabel_->setText(QStringLiteral("打开出题记录，选好班级、出题和页，就可以批改了。"));
  sheet_->Show(QString(), {});
  sheet_->SetWrong({});
  sheet_->SetAbsent(false);
  wrongBox_->clear();
  minutesBox_->clear();
  secondsBox_->clear();
  noteLabel_->clear();
  for (QWidget* input :
       std::initializer_list<QWidget*>{wrongBox_, minutesBox_, secondsBox_, allRightButton_,
                                       absentButton_, previousButton_, saveButton_}) {
    input->setEnabled(false);
  }
}

void MarkingPane::ShowPage(tessorin::marks::MarksStore& store,
                           const tessorin::marks::RunRecord& run, int page) {
  // Clears first so the previous run's list, inputs and current_ don't carry over.
  Clear();
  store_ = &store;
  run_ = run;
  page_ = page;
  // With no pupils the inputs stay disabled and current_ stays empty, so Keep refuses to save.
  if (run_.pupils.empty()) {
    pupilLabel_->setText(QStringLiteral("这次出题的记录里没有学生名单。"));
    return;
  }
  for (QWidget* input :
       std::initializer_list<QWidget*>{wrongBox_, minutesBox_, secondsBox_, allRightButton_,
                                       absentButton_, previousButton_, saveButton_}) {
    input->setEnabled(true);
  }
  std::optional<std::size_t> firstUnmarked;
  {
    const QSignalBlocker quiet(pupilList_);
    for (std::size_t i = 0; i < run_.pupils.size(); ++i) {
      // Adds an empty item first so ShowStatus can set its text by index.
      pupilList_->addItem(QString());
      const auto mark = store_->MarkAt(PlaceOf(i));
      ShowStatus(i, mark);
      // If pupils 0 and 1 are marked and 2 is not, firstUnmarked is 2. If every pupil is marked it
      // stays empty, the page opens at 0, and the note below says the page is done.
      if (!mark && !firstUnmarked) {
        firstUnmarked = i;
      }
    }
  }
  ShowPupil(firstUnmarked.value_or(0));
  if (!firstUnmarked) {
    // Set after ShowPupil because ShowPupil rewrites the note.
    noteLabel_->setText(QStringLiteral("第 %1 页全班都批完了；选一个学生可以改。").arg(page_));
  }
}

std::optional<std::size_t> MarkingPane::CurrentPupil() const { return current_; }

// index must be below run_.pupils.size(); it is not checked here.
tessorin::marks::MarkPlace MarkingPane::PlaceOf(std::size_t index) const {
  const auto& pupil = run_.pupils[index];
  return {run_.key, pupil.number, pupil.name, page_};
}

// Builds a line such as "12  name  · 错 3 题". Absent takes precedence over the wrong list. With no
// mark, only the number and name are shown.
void MarkingPane::ShowStatus(std::size_t index, const std::optional<PageMark>& mark) {
  const auto& pupil = run_.pupils[index];
  QString status;
  if (mark) {
    status = mark->absent          ? QStringLiteral("缺交")
             : mark->wrong.empty() ? QStringLiteral("全对")
                                   : QStringLiteral("错 %1 题").arg(mark->wrong.size());
  }
  pupilList_->item(static_cast<int>(index))
      ->setText(QStringLiteral("%1  %2%3")
                    .arg(pupil.number)
                    .arg(Q(pupil.name))
                    .arg(status.isEmpty() ? QString() : QStringLiteral("  · ") + status));
}

void MarkingPane::ShowPupil(std::size_t index) {
  // An index past the list, or no store, leaves the display as it was.
  if (store_ == nullptr || index >= run_.pupils.size()) {
    return;
  }
  current_ = index;
  {
    const QSignalBlocker quiet(pupilList_);
    // Blocked so that selecting the row in code does not re-enter ShowPupil through the row
    // handler.
    pupilList_->setCurrentRow(static_cast<int>(index));
  }
  const auto& pupil = run_.pupils[index];
  pupilLabel_->setText(QStringLiteral("%1 号  %2    第 %3 套 · 第 %4 页")
                           .arg(pupil.number)
                           .arg(Q(pupil.name))
                           .arg(pupil.set)
                           .arg(page_));
  // A set above kLastPrintedSet is not rebuilt. The sheet shows a message and no problems, but
  // wrong numbers can still be typed and saved.
  if (pupil.set <= kLastPrintedSet) {
    // The pupil's own set, built again from the run's seed: the engine is the program's one,
    // so it is seeded here for this build alone, on this thread.
    // An aimed set is drawn by the weights its record kept, and its page has its own groups.
    tessorin::paper::SetSequence sequence(run_.key.seed, pupil.set, false);
    const tessorin::paper::PaperSet set =
        sequence.Next({Q(run_.key.className), Q(pupil.name), 0, pupil.aim});
    // The same seed, set and aim weights feed both the set and its page groups, so the header,
    // problems and groups all come from one set. An unaimed pupil passes nullopt.
    const tessorin::PageGroups groups = tessorin::marks::GroupsOfPage(
        run_.key.seed, pupil.set,
        pupil.aim ? std::optional(pupil.aim->weights) : std::nullopt, page_);
    sheet_->Show(
        QString::fromStdU16String(tessorin::marks::PageHeaderLine(set.sheets.problemsText, page_)),
        tessorin::marks::PageProblems(set.sheets.problemsText, set.sheets.answersText, page_,
                                      groups),
        groups);
  } else {
    sheet_->Show(
        QStringLiteral("第 %1 套不是 Tessorin 打印的套数，这一页不显示；照卷子输入错题的题号。")
            .arg(pupil.set),
        {});
  }
  // What was kept for them, to see or correct; another window may have marked them since.
  const std::optional<PageMark> mark = store_->MarkAt(PlaceOf(index));
  ShowStatus(index, mark);
  sheet_->SetWrong(mark ? mark->wrong : std::vector<int>{});
  sheet_->SetAbsent(mark && mark->absent);
  wrongBox_->setText(mark ? PositionsText(mark->wrong) : QString());
  // Stored seconds are split for the two boxes: 125 shows as 2 and 5. With no stored time, both
  // boxes are empty.
  minutesBox_->setText(mark && mark->seconds ? QString::number(*mark->seconds / 60) : QString());
  secondsBox_->setText(mark && mark->seconds ? QString::number(*mark->seconds % 60) : QString());
  noteLabel_->setText(mark ? QStringLiteral("已批改；改好后按回车保存。") : QString());
  // Disabled on the first pupil, where Previous has nowhere to go.
  previousButton_->setEnabled(index > 0);
  wrongBox_->setFocus();
  // Selecting all means typing replaces the shown numbers rather than adding to them.
  wrongBox_->selectAll();
}

// Runs only on user edits, since textEdited is not emitted by setText; ProblemClicked's setText
// therefore does not loop back here.
void MarkingPane::WrongTyped() {
  const auto positions = tessorin::marks::TypedPositions(wrongBox_->text().toStdString());
  // Invalid text leaves the sheet as it was and shows the range note.
  if (!positions) {
    noteLabel_->setText(QStringLiteral("题号是 1 到 34 的数，用空格或逗号隔开。"));
    return;
  }
  noteLabel_->clear();
  // Typing wrong numbers means the pupil is not absent, so the sheet drops that state.
  sheet_->SetAbsent(false);
  sheet_->SetWrong(*positions);
}

// The sheet-to-box direction: a clicked problem rewrites the box from the sheet's wrong list.
void MarkingPane::ProblemClicked() {
  wrongBox_->setText(PositionsText(sheet_->Wrong()));
  noteLabel_->clear();
  wrongBox_->setFocus();
}

// Identity fields come from the run record and pupil, not from the inputs. Only the wrong list and
// time are read from the boxes.
bool MarkingPane::Keep(bool absent) {
  if (store_ == nullptr || !current_) {
    return false;
  }
  PageMark mark;
  const auto& pupil = run_.pupils[*current_];
  mark.run = run_.key;
  mark.pupil = pupil.number;
  mark.name = pupil.name;
  mark.set = pupil.set;
  if (pupil.aim) {
    mark.aim = pupil.aim->weights;
  }
  mark.page = page_;
  mark.absent = absent;
  // An absent mark skips the wrong box and the time, so neither is stored for it.
  if (!absent) {
    const auto positions = tessorin::marks::TypedPositions(wrongBox_->text().toStdString());
    if (!positions) {
      noteLabel_->setText(QStringLiteral("没有保存：题号是 1 到 34 的数，用空格或逗号隔开。"));
      wrongBox_->setFocus();
      return false;
    }
    mark.wrong = *positions;
    // A time is stored only if either box has text. An empty box counts as 0 through toInt, so
    // minutes "2" with empty seconds gives 120.
    if (!minutesBox_->text().isEmpty() || !secondsBox_->text().isEmpty()) {
      const int seconds = minutesBox_->text().toInt() * 60 + secondsBox_->text().toInt();
      if (seconds > tessorin::marks::limits::kMaxSeconds) {
        noteLabel_->setText(QStringLiteral("没有保存：用时超过了一天。"));
        minutesBox_->setFocus();
        return false;
      }
      mark.seconds = seconds;
    }
  }
  // Stamped at save time, so re-saving a pupil updates the time.
  mark.marked = MarkTimeNow();
  // On failure the list line keeps its old status, and the store's last error goes out through
  // Failed.
  if (!store_->SaveMark(mark)) {
    emit Failed(QStringLiteral("没有保存 %1 的批改：%2").arg(Q(pupil.name), store_->LastError()));
    return false;
  }
  // Updates the list line from the mark just built, without reading it back from the store.
  ShowStatus(*current_, mark);
  emit Saved();
  return true;
}

// Only called after Keep succeeds, which requires current_ to be set.
void MarkingPane::Next() {
  if (*current_ + 1 < run_.pupils.size()) {
    ShowPupil(*current_ + 1);
    return;
  }
  // On the last pupil the pane stays put, re-showing the pupil with the mark just saved, and the
  // note reports the page done.
  ShowPupil(*current_);
  noteLabel_->setText(
      QStringLiteral("已保存。第 %1 页全班 %2 人批完了。").arg(page_).arg(run_.pupils.size()));
}

void MarkingPane::SaveAndNext() {
  if (Keep(false)) {
    Next();
  }
}

void MarkingPane::AllRight() {
  // Clears both the box and the sheet before saving, so Keep reads an empty wrong list.
  wrongBox_->clear();
  sheet_->SetWrong({});
  SaveAndNext();
}

void MarkingPane::Absent() {
  // Saves the absent flag without reading the wrong box or time, then moves on.
  if (Keep(true)) {
    Next();
  }
}

void MarkingPane::Previous() {
  // Does nothing on the first pupil or when no pupil is shown.
  if (current_ && *current_ > 0) {
    ShowPupil(*current_ - 1);
  }
}
