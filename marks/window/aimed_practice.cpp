/*
 * Builds one pupil's practice PDF from the class's marks and records it for marking. PracticeAim
 * reduces the class marks to that pupil's aim. WritePractice checks the font, renders set 1 of the
 * seed and writes the file. OfferPractice chains them behind a save dialog, then keeps the run in
 * the store. If the store refuses the run, the outcome is reported as failed although the PDF is
 * already on disk. Each outcome carries one Chinese line built from the pupil's name, the seed and
 * the path with native separators.
 */
#include "aimed_practice.h"

#include <QDir>
#include <QFileDialog>

#include "marks/rules/aim.h"
#include "paper/aimed/errors_aim.h"
#include "paper/sheet_font.h"
#include "paper/paper_set.h"
#include "paper/pdf_target.h"
#include "paper/run_record_of.h"
#include "paper/set_pdf.h"
#include "roster/desktop/pupil_file_name.h"
#include "worksheet/random_draws.h"

namespace tessorin::marks_window {

std::optional<SetAim> PracticeAim(const marks::MarksStore& store, const std::string& className,
                                  const std::string& name) {
  // Three steps in a chain: the class's marks, only those under `name`, the aim they show, and
  // that aim turned into a paper set aim.
  return paper::SetAimOf(marks::PupilAim(marks::MarksOf(store.ClassMarks(className), name)));
}

QString PracticeFileName(const std::string& name, bool aimed) {
  // The suffix tells an aimed set from a normal one, and .pdf is appended outside what
  // SafeFileName is given.
  return roster::SafeFileName(QString::fromStdString(name) +
                              (aimed ? QStringLiteral("-针对练习") : QStringLiteral("-练习"))) +
         QStringLiteral(".pdf");
}

PracticeOutcome WritePractice(const std::string& className, const std::string& name,
                              const std::optional<SetAim>& aim, std::uint32_t seed,
                              const QString& path) {
  const QString pupilName = QString::fromStdString(name);
  // The pupil list holds only this pupil, so the font check and the build see just its class, name
  // and aim.
  const std::vector<paper::Pupil> pupils{
      {QString::fromStdString(className), pupilName, 0, aim}};
  // The marks hold what the pages printed, but a font may lack a character since.
  if (const auto gap = paper::FontProblem(pupils)) {
    // When the gap lies in a pupil's own text, the message names this pupil; otherwise the general
    // wording is used.
    return {false, gap->pupil ? gap->Chinese(QStringLiteral("学生 %1").arg(pupilName))
                              : gap->Chinese()};
  }
  const std::vector<paper::PaperSet> sets = paper::BuildPaperSets(seed, 1, pupils);
  const QByteArray pdf = paper::RenderSetPdf(sets.front());
  const QString shown = QDir::toNativeSeparators(path);
  // The true flag is what lets an existing file at `path` be replaced.
  if (QString error; !paper::WriteNewFile(path, pdf, true, error)) {
    return {false, QStringLiteral("没有保存 %1：%2").arg(shown, error)};
  }
  // Without an aim the outcome is still a success, giving the seed and the place saved.
  if (!aim) {
    return {true, QStringLiteral("%1 的批改记录里没有错题，照常出了一套题（题目编号 %2），"
                                 "保存在 %3。")
                      .arg(pupilName)
                      .arg(seed)
                      .arg(shown)};
  }
  return {true, QStringLiteral("已按 %1 的错题出了一套针对练习（%2 批改，题目编号 %3），"
                               "保存在 %4。")
                    .arg(pupilName, QString::fromStdString(aim->from))
                    .arg(seed)
                    .arg(shown)};
}

std::optional<PracticeOutcome> OfferPractice(QWidget* parent, marks::MarksStore& store,
                                             const std::string& className,
                                             const marks::RecordPupil& pupil,
                                             const QString& folder) {
  const std::string& name = pupil.name;
  const std::optional<SetAim> aim = PracticeAim(store, className, name);
  const QString path = QFileDialog::getSaveFileName(
      parent,
      aim ? QStringLiteral("保存针对练习") : QStringLiteral("保存练习（批改记录里没有错题）"),
      QDir(folder).filePath(PracticeFileName(name, aim.has_value())),
      QStringLiteral("PDF (*.pdf)"));
  // An empty path means the dialog was cancelled, so nothing is written or recorded.
  if (path.isEmpty()) {
    return std::nullopt;
  }
  // The same clock seed feeds both the PDF and the run record, so the recorded run matches the
  // printed pages.
  const std::uint32_t seed = ClockSeed();
  PracticeOutcome outcome = WritePractice(className, name, aim, seed, path);
  // A failed write returns before the store is touched, so no run is kept for a file that was not
  // written.
  if (!outcome.written) {
    return outcome;
  }
  // Its run, as a class run's record would keep it: the practice comes back to be marked.
  const marks::RunRecord run = paper::ClassRunRecord(
      {{QString::fromStdString(className), QString::fromStdString(name), 1, aim}}, pupil.number,
      seed, false, paper::PaperLayout{}, paper::Parts::Both, 1);
  // The run keeps the pupil's own number, the same seed, the default layout and both parts.
  if (!store.AddRun(run)) {
    return PracticeOutcome{false, outcome.line + QStringLiteral("但这次出题没有记进批改记录：%1")
                                                     .arg(store.LastError())};
  }
  outcome.line += QStringLiteral("这次出题已记进批改记录，交上来后可以在“批改”里批改。");
  return outcome;
}

}  // namespace tessorin::marks_window
