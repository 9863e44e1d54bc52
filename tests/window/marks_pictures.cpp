// Draws the README's pictures of the marks window, a page being marked, and of the class report
// it exports, from a term of a made-up class's marks in a database of its own. Not a test: run
// by scripts/pictures.sh.
//   marks_pictures OUT_DIR REPORT_PDF
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "marks/rules/run_record.h"
#include "marks/store/marks_store.h"
#include "marks_window.h"
#include "support/find_control.h"
#include "support/test_files.h"

namespace {

using namespace tessorin::marks;
using tessorin::testing::FindControl;

const char* const kNames[] = {"王子涵", "李欣怡", "张浩然", "刘雨桐", "陈思远", "杨梓萱", "赵一鸣",
                              "黄诗琪", "周俊杰", "吴佳怡", "徐子墨", "孙语嫣", "马天宇", "朱可欣",
                              "胡博文", "郭晨曦", "何宇航", "林若曦", "高嘉怡", "罗浩宇"};

// A run of the class and ten pages of its marks: each pupil's own steady share of slips, more
// in the long divisions, and the same hard problem for most of the class on page 4.
bool FillDatabase(MarksStore& store, RunRecord& run) {
  run.key = {"四年级(2)班", 42, 1, false};
  run.firstPage = 1;
  run.lastPage = 20;
  run.date = "2026-11-02";
  run.program = "tessorin-sheets 1.00";
  run.pupils = NumberedPupils({std::begin(kNames), std::end(kNames)}, 1, false);
  if (!store.AddRun(run)) {
    return false;
  }
  unsigned state = 7;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 100;
  };
  for (int page = 1; page <= 10; ++page) {
    for (const RecordPupil& pupil : run.pupils) {
      PageMark mark{run.key, pupil.number, pupil.name, pupil.set, page, false, std::nullopt, {},
                    QStringLiteral("2026-11-%1T08:%2:00.000Z")
                        .arg(page + 2, 2, 10, QLatin1Char('0'))
                        .arg(pupil.number + 10)
                        .toStdString()};
      mark.absent = pupil.number == 7 && page == 3;
      const unsigned slips = 2 + static_cast<unsigned>(pupil.number % 5) * 3;
      for (int position = 1; position <= 34 && !mark.absent; ++position) {
        const unsigned harder = (position > 20 && position <= 30) ? 2 : 1;
        if (next() < slips * harder || (page == 4 && position == 24 && pupil.number % 4 != 0)) {
          mark.wrong.push_back(position);
        }
      }
      mark.seconds = 600 + static_cast<int>(next()) * 6;
      if (!store.SaveMark(mark)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: marks_pictures OUT_DIR REPORT_PDF\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir scratch;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
  const QString database = scratch.filePath(QStringLiteral("marks.sqlite"));
  RunRecord run;
  {
    StoreFault fault{};
    const auto store = MarksStore::Open(database, fault);
    if (!store || !FillDatabase(*store, run)) {
      std::fprintf(stderr, "marks_pictures: cannot fill the database\n");
      return 1;
    }
  }
  const QString record = scratch.filePath(QString::fromUtf8(kRunRecordName.data()));
  if (!tessorin::testing::WriteFile(record, QByteArray::fromStdString(RunRecordText(run)))) {
    return 1;
  }

  MarksWindow window(database);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    return 1;
  }
  window.OpenRunRecord(record);
  // Page 11, four pupils marked, the fifth's wrong problems being typed.
  FindControl<QSpinBox>(window, "pageBox")->setValue(11);
  auto* wrong = FindControl<QLineEdit>(window, "wrongBox");
  for (const char* typed : {"3 17", "", "22 24 31", ""}) {
    QTest::keyClicks(wrong, QString::fromLatin1(typed));
    QTest::keyClick(wrong, Qt::Key_Return);
  }
  QTest::keyClicks(wrong, QStringLiteral("6 24"));
  QTest::qWait(200);  // every widget laid out and painted once
  if (!window.grab().save(out.filePath(QStringLiteral("marks-window.png")))) {
    std::fprintf(stderr, "marks_pictures: cannot write the window's picture\n");
    return 1;
  }
  window.ExportClassReport(QString::fromLocal8Bit(argv[2]));
  return QFileInfo(QString::fromLocal8Bit(argv[2])).isFile() ? 0 : 1;
}
