#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tessorin::print {

/// --help and --version, answered before the window toolkit starts, so they work without a
/// display. Returns the exit status when one of them was asked for and answered.
[[nodiscard]] std::optional<int> AnswerInformationOptions(int argc, char** argv);

/// The class list named on the command line (what the toolkit left of it): the first argument
/// after the program that is not an option (nor an option's value); empty when there is none.
[[nodiscard]] QString ClassListArgument(const QStringList& arguments);

/// The marks database --marks DB (or --marks=DB) names for 按错题练习; empty when none is named.
[[nodiscard]] QString MarksDatabaseArgument(const QStringList& arguments);

}  // namespace tessorin::print
