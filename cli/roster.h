#pragma once

#include <QString>
#include <vector>

namespace tessorin::cli {

/// One line of a class roster.
struct Pupil {
  QString classText;
  QString nameText;
};

/// Reads a roster: UTF-8, one pupil a line, `class<TAB>name` or just `name` (which takes
/// `defaultClass`); empty lines and lines starting with '#' are skipped. On any fault returns
/// false with a one-line `error` naming the line, and no pupils.
[[nodiscard]] bool ReadRoster(const QString& path, const QString& defaultClass,
                              std::vector<Pupil>& pupils, QString& error);

/// A name made safe as part of a file name: separators, control characters and characters that
/// common file systems reject become '_', leading dots go, and it is at most 80 characters.
[[nodiscard]] QString SafeFileName(const QString& name);

/// The file for the pupil at `position` (from 1) of `count`: NN-name.pdf, NN zero-padded.
[[nodiscard]] QString PupilFileName(int position, int count, const QString& name);

}  // namespace tessorin::cli
