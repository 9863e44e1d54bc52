#include "sheet_box.h"

#include <QMimeData>
#include <QTextDocumentFragment>

QString SheetClipboardHtml(const QString& text) {
  return QStringLiteral(
             "<pre style=\"font-family: 'Noto Sans Mono CJK SC', 'NSimSun', '新宋体', "
             "'SimSun', monospace; white-space: pre;\">%1</pre>")
      .arg(text.toHtmlEscaped());
}

QMimeData* SheetBox::createMimeDataFromSelection() const {
  // The toolkit's HTML names no font, so a paste turned the sheet proportional.
  auto* mime = new QMimeData;
  const QString text = textCursor().selection().toPlainText();  // the plain copy as before
  mime->setText(text);
  mime->setHtml(SheetClipboardHtml(text));
  return mime;
}
