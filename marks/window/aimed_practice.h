#pragma once

#include <QString>
#include <optional>
#include <string>

#include "marks/store/marks_store.h"
#include "worksheet/aimed_groups.h"

class QWidget;

/// 按错题练习…: one pupil's next set, aimed at the errors their latest marks show, as a PDF.
namespace tessorin::marks_window {

/// What became of it: one line for the status line, or (failed) for the error line.
struct PracticeOutcome {
  bool written = false;
  QString line{};
};

/// The aim of the pupil `name` of `className`'s marks in `store`; nothing when they show no
/// error, and then their practice is a normal set.
[[nodiscard]] std::optional<SetAim> PracticeAim(const marks::MarksStore& store,
                                                const std::string& className,
                                                const std::string& name);

/// The file name offered: 王小明-针对练习.pdf, or 王小明-练习.pdf for a normal set.
[[nodiscard]] QString PracticeFileName(const std::string& name, bool aimed);

/// Writes the pupil's set 1 of `seed`, aimed by `aim` (a normal set without one), problems and
/// key, as a PDF at `path`, replacing a file there (the save dialog asked).
[[nodiscard]] PracticeOutcome WritePractice(const std::string& className,
                                            const std::string& name,
                                            const std::optional<SetAim>& aim, std::uint32_t seed,
                                            const QString& path);

/// The whole of the button: asks where to save (from `folder`), then writes the practice with a
/// 题目编号 from the clock, and keeps its run in `store`, the pupil under their own number, so
/// that it can be marked like any other. Nothing, when the teacher cancels the dialog.
[[nodiscard]] std::optional<PracticeOutcome> OfferPractice(QWidget* parent,
                                                           marks::MarksStore& store,
                                                           const std::string& className,
                                                           const marks::RecordPupil& pupil,
                                                           const QString& folder);

}  // namespace tessorin::marks_window
