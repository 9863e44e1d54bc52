#include "form1.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <limits>

#include "desktop/window_place.h"
#include "qt_text/qt_text.h"
#include "sheet_box.h"
#include "sheet_page.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace {

// Places in pixels at 96 dpi (15 twips each); Qt's high-DPI scaling covers other screens.
template <typename Control>
Control* Place(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* control = new Control(text, parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  return control;
}

// The columns line up only where every character takes the same width: Latin one cell, CJK two.
QFont SheetFont() {
  const QString family = QStringLiteral("Noto Sans Mono CJK SC");
  if (QFontDatabase::families().contains(family)) {
    return QFont(family, 9);
  }
  QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fallback.setPointSize(9);
  return fallback;
}

QPlainTextEdit* SheetText(QWidget* parent, const char* name, const QString& word,
                          const QRect& place) {
  QPlainTextEdit* box = Place<SheetBox>(parent, name, word + QStringLiteral("\r\n"), place);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setTabChangesFocus(true);  // Tab moves on, as in every other box of the window
  box->setFont(SheetFont());
  return box;
}

QLineEdit* LineBox(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* box = Place<QLineEdit>(parent, name, text, place);
  box->setMaxLength(std::numeric_limits<int>::max());  // Qt would stop at 32,767
  return box;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent),
      Scroll(new QScrollArea(this)),
      Page(new SheetPage),
      Label1(Place<QLabel>(Page, "Label1", QStringLiteral("班级"), {48, 32, 49, 25})),
      Text3(LineBox(Page, "Text3", QStringLiteral("班级"), {128, 16, 89, 33})),
      Label2(Place<QLabel>(Page, "Label2", QStringLiteral("姓名"), {312, 32, 49, 17})),
      Text4(LineBox(Page, "Text4", QStringLiteral("姓名"), {392, 16, 113, 33})),
      Command1(Place<QPushButton>(Page, "Command1", QStringLiteral("出题"), {664, 16, 137, 41})),
      Text1(SheetText(Page, "Text1", QStringLiteral("题目"),
                      PlaceSheetBoxes(kForm1ClientSize).problems)),
      Text2(SheetText(Page, "Text2", QStringLiteral("答案"),
                      PlaceSheetBoxes(kForm1ClientSize).answers)) {
  setObjectName(QStringLiteral("Form1"));
  // The page fills the window edge to edge, as the controls alone did; it scrolls only when the
  // window is smaller than the page, and grows the boxes when it is larger.
  Page->setObjectName(QStringLiteral("Page"));
  Page->SetBoxes(Text1, Text2);
  // A screen reader names each box: the two captions by their boxes, the sheets by their word.
  Label1->setBuddy(Text3);
  Label2->setBuddy(Text4);
  Text1->setAccessibleName(QStringLiteral("题目"));
  Text2->setAccessibleName(QStringLiteral("答案"));
  Scroll->setObjectName(QStringLiteral("Scroll"));
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes round the controls only
  Scroll->setWidgetResizable(true);
  Scroll->setWidget(Page);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(Scroll);
  setWindowTitle(QStringLiteral("Tessorin"));
  setWindowIcon(QIcon(QStringLiteral(":/tessorin.ico")));
  // Centred, the frame growing around the client area; on a screen too small for that, at its
  // top-left corner and cut to the screen, so the title bar and the bottom edge stay in reach.
  tessorin::desktop::OpenPlaced(*this, kForm1ClientSize);

  // A push button outside a dialog ignores Enter unless it is auto-default.
  Command1->setAutoDefault(true);
  QWidget::setTabOrder(Command1, Text1);
  QWidget::setTabOrder(Text1, Text2);
  QWidget::setTabOrder(Text2, Text3);
  QWidget::setTabOrder(Text3, Text4);
  QWidget::setTabOrder(Text4, Command1);
  Command1->setFocus();
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);

  Load();
}

void Form1::Load() { tessorin::SeedRandom(); }

void Form1::Command1Click() {
  const QString classText = Text3->text();
  const QString nameText = Text4->text();
  const tessorin::Worksheets sheets =
      tessorin::BuildWorksheets(tessorin::View(classText), tessorin::View(nameText));
  Text1->setPlainText(tessorin::ToQString(sheets.problemsText));
  Text2->setPlainText(tessorin::ToQString(sheets.answersText));
}
