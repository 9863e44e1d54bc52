#pragma once

#include <QByteArray>
#include <QString>

namespace tessorin::roster {

/// The text of a class list: UTF-8 with or without a byte-order mark, UTF-16 (either order)
/// with one, and otherwise GB18030, which spreadsheet programs on Chinese Windows write. Returns
/// false when the bytes are valid in none of them, with the first line at fault in `badLine`.
[[nodiscard]] bool DecodeText(const QByteArray& bytes, QString& text, int& badLine);

}  // namespace tessorin::roster
