#include "roster_error.h"

#include "roster_limits.h"

namespace tessorin::roster {

QString EnglishText(const RosterError& e) {
  using Kind = RosterError::Kind;
  const QString where = e.line > 0 ? QStringLiteral("%1, line %2: ").arg(e.path).arg(e.line)
                                   : e.path + QStringLiteral(": ");
  switch (e.kind) {
    case Kind::CannotRead:
      return QStringLiteral("cannot read the roster %1: %2").arg(e.path, e.detail);
    case Kind::TooLarge:
      return where + QStringLiteral(
                         "too large for a class list (at most %1 MiB, or %2 MiB "
                         "unpacked for .xlsx)")
                         .arg(kMaxFileBytes >> 20)
                         .arg(kMaxUnpackedBytes >> 20);
    case Kind::NotText:
      return where + QStringLiteral(
                         "not valid UTF-8, UTF-16 or GB18030 text; save the list as "
                         "UTF-8 text or CSV");
    case Kind::BadWorkbook:
      return where + QStringLiteral("cannot read this .xlsx workbook: ") + e.detail;
    case Kind::UnclosedQuote:
      return where + QStringLiteral("a quoted field is never closed; add the closing \"");
    case Kind::NeedsHeader:
      return where + QStringLiteral(
                         "a table of %1 columns needs a header row that names the "
                         "name column (姓名 or name)")
                         .arg(e.detail);
    case Kind::NoNameColumn:
      return where + QStringLiteral("the header row names no name column; head it 姓名 or name");
    case Kind::EmptyName:
      return where + QStringLiteral("the name is empty");
    case Kind::DigitsOnlyName:
      return where + QStringLiteral(
                         "the name '%1' is only digits; is it a student number? "
                         "Add a header row naming the name column (姓名 or name)")
                         .arg(e.detail);
    case Kind::NoPupils:
      return where + QStringLiteral("no pupils in the roster");
    case Kind::TooManyPupils:
      return where + QStringLiteral("more than %1 pupils").arg(kMaxPupils);
  }
  return where;
}

QString ChineseText(const RosterError& e) {
  using Kind = RosterError::Kind;
  const QString where = e.line > 0 ? QStringLiteral("%1 第 %2 行：").arg(e.path).arg(e.line)
                                   : e.path + QStringLiteral("：");
  switch (e.kind) {
    case Kind::CannotRead:
      return QStringLiteral("无法读取名单 %1：%2").arg(e.path, e.detail);
    case Kind::TooLarge:
      return where +
             QStringLiteral("文件太大，不像是班级名单（最多 %1 MiB，.xlsx 解压后最多 %2 MiB）")
                 .arg(kMaxFileBytes >> 20)
                 .arg(kMaxUnpackedBytes >> 20);
    case Kind::NotText:
      return where +
             QStringLiteral("不是 UTF-8、UTF-16 或 GB18030 文本；请把名单另存为 UTF-8 文本或 CSV");
    case Kind::BadWorkbook:
      return where + QStringLiteral("无法读取这个 .xlsx 工作簿：") + e.detail;
    case Kind::UnclosedQuote:
      return where + QStringLiteral("有一个引号没有闭合；请补上结尾的 \"");
    case Kind::NeedsHeader:
      return where + QStringLiteral("这张表有 %1 列，需要一个标题行注明姓名列（姓名 或 name）")
                         .arg(e.detail);
    case Kind::NoNameColumn:
      return where + QStringLiteral("标题行里没有姓名列；请把该列标题写成 姓名 或 name");
    case Kind::EmptyName:
      return where + QStringLiteral("姓名是空的");
    case Kind::DigitsOnlyName:
      return where +
             QStringLiteral("姓名“%1”只有数字，是学号吗？请加一个标题行注明姓名列（姓名 或 name）")
                 .arg(e.detail);
    case Kind::NoPupils:
      return where + QStringLiteral("名单里没有学生");
    case Kind::TooManyPupils:
      return where + QStringLiteral("学生超过 %1 名").arg(kMaxPupils);
  }
  return where;
}

}  // namespace tessorin::roster
