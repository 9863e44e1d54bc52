// A list of several classes goes class by class: each class's sets together in list order, its
// PDFs into a folder of its own, numbered from 1 there, each with its own class files.
#include <QSpinBox>
#include <optional>

#include "paper_choices.h"
#include "print_window.h"
#include "roster/desktop/class_folders.h"
#include "roster/desktop/pupil_file_name.h"

bool PrintWindow::SplitIntoClasses(const std::vector<tessorin::roster::Pupil>& listed,
                                   bool several) {
  classParts_.assign(1, ClassPart{QString(), 0, sets_.size(), setBox_->value()});
  if (!several) {
    return true;
  }
  std::optional<tessorin::roster::FolderClash> clash;
  const std::vector<tessorin::roster::ClassFolder> folders =
      tessorin::roster::ClassFoldersOf(listed, clash);
  if (clash) {
    ShowError(QStringLiteral("学生名单 第 %1 行：班级“%2”和“%3”会放进同一个文件夹“%4”，"
                             "请把其中一个班级改个名字")
                  .arg(clash->line)
                  .arg(clash->other, clash->classText, clash->folder));
    return false;
  }
  const tessorin::paper::PaperChoice choice = choices_->Choice();
  const bool keysOnly = choice.parts == tessorin::paper::Parts::Answers && !choice.keysAtEnd;
  // Each pupil keeps the set of their place in the whole list: only the order changes.
  std::vector<tessorin::paper::PaperSet> ordered;
  std::vector<QString> names;
  classParts_.clear();
  for (const tessorin::roster::ClassFolder& theirs : folders) {
    const std::size_t first = ordered.size();
    const int count = static_cast<int>(theirs.pupils.size());
    for (const std::size_t place : theirs.pupils) {
      ordered.push_back(std::move(sets_[place]));
      names.push_back(theirs.folder + u'/' +
                      tessorin::roster::PupilFileName(static_cast<int>(ordered.size() - first),
                                                      count, listed[place].nameText, keysOnly));
    }
    classParts_.push_back({theirs.folder, first, ordered.size(), 1});
  }
  sets_ = std::move(ordered);
  fileNames_ = std::move(names);
  return true;
}

tessorin::paper::PaperChoice PrintWindow::JobChoice() const {
  tessorin::paper::PaperChoice choice = choices_->Choice();
  for (std::size_t k = 1; k < classParts_.size(); ++k) {
    choice.classStarts.push_back(classParts_[k].first);
  }
  return choice;
}
