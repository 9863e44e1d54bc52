#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class SheetPage;

/// The one window: class and name boxes, the button, and the problems and answers boxes.
/// A press of Command1 fills Text1 and Text2 with a new set of sheets.
class Form1 : public QWidget {
  Q_OBJECT

public:
  explicit Form1(QWidget* parent = nullptr);

private slots:
  void Command1Click();

private:
  void Load();

  QScrollArea* Scroll;  // the content scrolls on a screen too small for it
  SheetPage* Page;
  QLabel* Label1;
  QLineEdit* Text3;
  QLabel* Label2;
  QLineEdit* Text4;
  QPushButton* Command1;
  QPlainTextEdit* Text1;
  QPlainTextEdit* Text2;
};
