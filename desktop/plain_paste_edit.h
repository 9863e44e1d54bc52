#pragma once

#include <QPlainTextEdit>

/// A QPlainTextEdit whose paste takes the clipboard's text in one request. The toolkit's own
/// paste asks the clipboard several times over, and on X11 (Qt 6.4) crashes when the program
/// that copied has quit in between, as when a teacher copies names in a spreadsheet, closes it
/// and pastes. Text dragged in is taken as the toolkit takes it.
class PlainPasteEdit : public QPlainTextEdit {
public:
  using QPlainTextEdit::QPlainTextEdit;

protected:
  void insertFromMimeData(const QMimeData* source) override;
};
