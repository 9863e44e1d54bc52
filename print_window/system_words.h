#pragma once

#include <QString>

/// What an errno value means, said in Chinese with what to do about it, for the window's
/// messages: no English word reaches a teacher.
[[nodiscard]] QString ChineseSystemError(int number);
