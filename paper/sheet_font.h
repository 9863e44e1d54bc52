#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace tessorin::paper {

/// The family every sheet is printed in: fixed pitch, Latin one cell and CJK two, so the
/// columns of the built lines stay columns on paper.
inline constexpr char16_t kSheetFamily[] = u"Noto Sans Mono CJK SC";

/// The sheet font at `points`, kerning off so each line is as wide as its characters.
[[nodiscard]] QFont SheetFont(double points);

/// Why `text` cannot be printed faithfully: the sheet font is missing, or lacks one of its
/// characters. One line naming the font and the Debian package that brings it; none when all is well.
[[nodiscard]] std::optional<QString> FontProblem(const QString& text);

}  // namespace tessorin::paper
