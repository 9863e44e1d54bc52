#pragma once

#include <QString>

/// What an errno value means, said in Chinese with what to do about it, for the window's
/// messages: no English word reaches a teacher.
[[nodiscard]] QString ChineseSystemError(int number);

/// Why `folder` cannot be made: names a file that stands where a folder of its path should be,
/// or else says what the system said.
[[nodiscard]] QString WhyNoFolder(const QString& folder, int number);
