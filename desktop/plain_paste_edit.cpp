#include "plain_paste_edit.h"

#include <QClipboard>
#include <QGuiApplication>

void PlainPasteEdit::insertFromMimeData(const QMimeData* source) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
    // The clipboard's own data: never looked into, only its text asked for, once.
    if (source == clipboard->mimeData(mode)) {
      insertPlainText(clipboard->text(mode));
      return;
    }
  }
  QPlainTextEdit::insertFromMimeData(source);
}
