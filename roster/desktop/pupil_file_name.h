#pragma once

#include <QString>

namespace tessorin::roster {

/// A name made safe as part of a file name: separators, control characters and characters that
/// common file systems reject become '_', leading dots go, and it is at most 80 characters.
[[nodiscard]] QString SafeFileName(const QString& name);

/// The file for the pupil at `position` (from 1) of `count`: NN-name.pdf, NN zero-padded, or
/// NN-name-答案.pdf when it holds only the keys, so a key never passes for a pupil's sheets. The
/// position keeps the files of two pupils of the same name apart.
[[nodiscard]] QString PupilFileName(int position, int count, const QString& name,
                                    bool keysOnly = false);

}  // namespace tessorin::roster
