#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tessorin::marks_window {

/// --help and --version, answered before the window toolkit starts, so they work without a
/// display. Returns the exit status when one of them was asked for and answered.
[[nodiscard]] std::optional<int> AnswerInformationOptions(int argc, char** argv);

/// The database named by --db FILE (or --db=FILE); empty when none is.
[[nodiscard]] QString DatabaseArgument(const QStringList& arguments);

}  // namespace tessorin::marks_window
