#pragma once

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "paper/paper_set.h"
#include "paper/plan/job_plan.h"
#include "paper/plan/paper_parts.h"
#include "roster/desktop/pupil.h"
#include "window_memory.h"

class PaperChoices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrintDialog;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class RunFolder;

/// The window teachers print a class with: a class and its pupils (typed, pasted or opened from
/// a class list), a seed, and an output folder; one PDF per pupil, or one print job for all.
/// The work runs off the window's thread, so it can be watched and cancelled.
class PrintWindow : public QWidget {
  Q_OBJECT

public:
  explicit PrintWindow(QWidget* parent = nullptr);
  ~PrintWindow() override;

  /// Puts the pupils of a class list in the pupils box; a list that cannot be read is reported.
  void OpenRoster(const QString& path);

  /// Takes up the pupils the last session had: its class list read again, or its names as
  /// typed; its 题目编号 stays, so today's sets match yesterday's PDFs.
  void RecallPupils();

  /// Writes one PDF per pupil into the output folder, and the whole class's problems and keys in
  /// one file each: all of them, or, cancelled or failed, none.
  void WritePdfs();

  /// Prints all pupils as one job on a printer already set up, as the paper choices say, each
  /// starting on a new sheet of paper when `twoSided`: a range past the job is refused, a
  /// printer whose margins are too wide for the pages is asked about, and more than 200 sheets
  /// of paper (copies counted) are confirmed first.
  void Print(std::unique_ptr<QPrinter> printer, bool twoSided);

  /// Whether a run is under way.
  [[nodiscard]] bool Busy() const;

  /// The marks database 按错题练习 aims sets by, in place of the user's own.
  void SetMarksDatabase(const QString& path);

protected:
  /// Closing during a run asks first: cancel it and close, or let it go on.
  void closeEvent(QCloseEvent* event) override;
  /// Escape cancels a run.
  void keyPressEvent(QKeyEvent* event) override;
  /// Enter on a button presses it.
  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  /// A run has ended, done, cancelled or failed.
  void RunEnded();

private slots:
  void ChooseRoster();
  void ChooseFolder();
  void ChoosePrinter();
  void Preview();
  // Prints the marking key of the pupils' different sets for the worksheet pages chosen.
  void ChooseMarkingKeyPrinter();
  void Cancel();
  void OpenFolder();
  void FinishRun();

private:
  struct Outcome {
    bool done = false;
    QString error;
  };
  enum class Run { Pdfs, Printing };

  enum class EarlierRun { Replace, NewFolder, Cancel };

  // The print job's steps, from every way of printing: what is sent is counted from the job
  // itself, a printer that cannot print the margins is asked about, a big job is confirmed.
  [[nodiscard]] std::unique_ptr<QPrinter> NewPrinter() const;
  // Shows `dialog`; accepted, its printer and copies are remembered and shown, and otherwise
  // the status line says nothing was printed.
  [[nodiscard]] bool Accepted(QPrintDialog& dialog);
  [[nodiscard]] std::optional<tessorin::paper::SentJob> CountJob(const QPrinter& printer,
                                                                 bool twoSided);
  enum class Scale { Actual, Fit, Cancel };
  // Cancelled, the status line says nothing was printed.
  [[nodiscard]] Scale AskAboutMargins(const QPrinter& printer);
  [[nodiscard]] bool ConfirmPaper(const tessorin::paper::SentJob& sent, bool twoSided);
  [[nodiscard]] QString SentStatus() const;
  // The printer and copies a job will go to, shown beside the print buttons.
  void ShowPrinter();

  [[nodiscard]] bool PrepareSets();
  // With `several` classes in `listed`, orders sets_ class by class, each with its folder and
  // its own numbers in fileNames_ (classParts_ says where each class's sets lie); false, said,
  // when two classes would share a folder.
  [[nodiscard]] bool SplitIntoClasses(const std::vector<tessorin::roster::Pupil>& listed,
                                      bool several);
  // What a print job of the sets puts on paper: the paper choices, class by class.
  [[nodiscard]] tessorin::paper::PaperChoice JobChoice() const;
  // The pupils box was changed: by the teacher, or to show a list just read.
  void PupilsEdited();
  void CountPupils();
  // Reads a class list into the boxes; a new list gets a new 题目编号 unless `keepSeed`.
  bool ReadList(const QString& path, bool keepSeed);
  void ShowSeedNote();
  // Takes up what the last session left, and keeps this one's for the next.
  void Recall();
  void Remember();
  // Asks what to do with the PDFs an earlier run left in `folder`.
  [[nodiscard]] EarlierRun AskAboutEarlierRun(const QString& folder, int files);
  // `folder` with the first of -2, -3 ... that names nothing yet.
  [[nodiscard]] static QString FreshFolder(const QString& folder);
  [[nodiscard]] QList<QWidget*> Inputs() const;
  void SetInputsEnabled(bool enabled);
  // The PDF run's steps: the folder taken (waiting for another writer), then drawn aside.
  void TakeFolder(const QString& folder);
  void EndWaiting();
  void WriteStagedPdfs();
  // Every file a PDF run puts in the folder: each pupil's, then the class files.
  [[nodiscard]] QStringList RunFileNames() const;
  void StartRun(Run run, int steps, const std::function<Outcome()>& work);
  void Progress(std::size_t done);
  void ShowError(const QString& text);
  void UpdateDefaultFolder();

  QLineEdit* classBox_;
  QPlainTextEdit* pupilsBox_;
  QLabel* pupilsCount_;
  QPushButton* openRosterButton_;
  QLineEdit* seedBox_;
  QSpinBox* setBox_;
  QPushButton* newSeedButton_;
  QLabel* seedNote_;
  PaperChoices* choices_;
  QLineEdit* folderBox_;
  QPushButton* chooseFolderButton_;
  QPushButton* pdfButton_;
  QPushButton* printButton_;
  QPushButton* previewButton_;
  QPushButton* markingKeyButton_;
  QLabel* printerLabel_;
  QSpinBox* copiesBox_;
  QCheckBox* rememberCopiesBox_;
  QCheckBox* aimedCheck_;
  QProgressBar* progressBar_;
  QPushButton* cancelButton_;
  QLabel* statusLabel_;
  QPushButton* openFolderButton_;
  QLabel* errorLabel_;

  bool folderTyped_ = false;
  QString marksPath_;  // the marks database 按错题练习 reads
  QString aimedNote_;  // how many of the run's sets are aimed, while 按错题练习 is on
  std::vector<tessorin::roster::Pupil> listed_;  // the class list as read, while fromList_
  bool fromList_ = false;
  QString listPath_;  // the class list the pupils box shows, while fromList_
  bool showingList_ = false;
  std::vector<tessorin::paper::PaperSet> sets_;
  std::vector<QString> fileNames_;
  // The classes of the run's sets, in order: sets_ first to end of each go into its folder in
  // the run's folder, or, for a list of one class (folder empty), into the run's folder itself.
  struct ClassPart {
    QString folder;
    std::size_t first = 0;
    std::size_t end = 0;
    int firstNumber = 1;  // the number of its first pupil's file
  };
  std::vector<ClassPart> classParts_;
  std::unique_ptr<RunFolder> runFolder_;
  QTimer folderWait_;      // while another writer holds the folder, it is tried again on this
  QString waitingFolder_;  // the folder waited for
  bool replace_ = false;   // the run replaces an earlier run's PDFs, as the teacher agreed
  std::unique_ptr<QPrinter> printer_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> holdHandOver_{false};  // a print job waits, unsent, while this is set
  bool asking_ = false;                    // the close question is open
  bool finishWaiting_ = false;             // a run ended while it was
  QFutureWatcher<Outcome> run_;
  Run running_ = Run::Pdfs;
  tessorin::paper::SentJob sent_;  // what the last print run sent
  QString printedFile_;            // where it went, when a file rather than a printer
  bool markingKeySent_ = false;    // the last print run sent the marking key
  WindowMemory memory_;            // what the last print run put on paper
};
