// Writes every crafted class list (tests/roster/crafted_lists.h), the earlier hostile ones
// (tests/roster/roster_files.h) and ordinary school lists in each format into the folder named
// on the command line, as <case>.<suffix>, so the web edition's test reads the very bytes the
// desktop tests read.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

#include <utility>
#include <vector>

#include "roster/crafted_lists.h"
#include "roster/roster_files.h"

namespace {

using tessorin::testing::Table;

// A school's list: a title over the columns, then 学号 姓名 班级.
const Table kSchoolList = {
    {"四年级学生名单", "", ""},
    {"学号", "姓名", "班级"},
    {"202301", "张三", "四(1)班"},
    {"202302", "欧阳娜娜", "四(2)班"},
};

std::vector<std::pair<QString, QByteArray>> EarlierLists() {
  namespace hostile = tessorin::testing::hostile;
  using namespace tessorin::testing;
  return {
      {"school_list.xlsx", Xlsx(kSchoolList)},
      {"school_list.ods", Ods(kSchoolList)},
      {"school_list.xls", Xls(kSchoolList)},
      {"school_list_gb18030.csv", Encoded("GB18030", "姓名,班级\r\n张三,四(1)班\r\n")},
      {"hostile_join_bomb.xlsx", hostile::JoinBomb()},
      {"hostile_far_columns.xlsx", hostile::FarColumns(300)},
      {"hostile_quadratic_entity.xlsx", hostile::QuadraticEntity()},
      {"hostile_billion_laughs.xlsx", hostile::BillionLaughs()},
      {"hostile_declared_huge.xlsx", hostile::DeclaredHuge()},
      {"hostile_repeated_rows.ods", hostile::RepeatedRows()},
      {"hostile_xls_every_cell.xls", hostile::XlsDeclaringEveryCell()},
  };
}

bool Write(const QDir& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
      !file.flush()) {
    std::fprintf(stderr, "write_crafted_lists: cannot write %s: %s\n", qPrintable(name),
                 qPrintable(file.errorString()));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_crafted_lists FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "write_crafted_lists: cannot make %s\n", argv[1]);
    return 1;
  }
  for (const auto& list : tessorin::testing::crafted::CraftedLists()) {
    const QString name = QString::fromLatin1(list.name) + u'.' + QString::fromLatin1(list.suffix);
    if (!Write(folder, name, list.make())) {
      return 1;
    }
  }
  for (const auto& [name, bytes] : EarlierLists()) {
    if (!Write(folder, name, bytes)) {
      return 1;
    }
  }
  return 0;
}
