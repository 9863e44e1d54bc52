#pragma once

#include "desktop/plain_paste_edit.h"

/// A multi-line box for sheets: a plain QPlainTextEdit to everything that asks, but a copy out
/// of it keeps its columns in a word processor.
class SheetBox : public PlainPasteEdit {
public:
  using PlainPasteEdit::PlainPasteEdit;

protected:
  [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;
};

/// The HTML a copy of sheet text carries: every space kept, in the sheet font or a fixed-pitch
/// one common on Chinese desktops.
[[nodiscard]] QString SheetClipboardHtml(const QString& text);
