#include "roster_problem.h"

#include <string>

#include "roster_limits.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

std::u16string Number(long long value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

bool IsControl(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

std::u16string Escaped(char16_t c) {
  switch (c) {
    case u'\n':
      return u"\\n";
    case u'\r':
      return u"\\r";
    case u'\t':
      return u"\\t";
    default:
      break;
  }
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string hex;
  for (unsigned value = c; value > 0 || hex.empty(); value >>= 4) {
    hex.insert(hex.begin(), kHex[value & 0xF]);
  }
  return u"\\u{" + hex + u"}";
}

std::u16string EnglishWhere(const RosterProblem& p, std::u16string_view listName) {
  std::u16string where = OneLine(listName);
  if (!p.part.empty()) {
    where += u" (" + OneLine(p.part) + u")";
  }
  if (p.line > 0) {
    where += u", line " + Number(p.line);
  }
  return where + u": ";
}

std::u16string ChineseWhere(const RosterProblem& p, std::u16string_view listName) {
  std::u16string where = OneLine(listName);
  if (!p.part.empty()) {
    where += u"（" + OneLine(p.part) + u"）";
  }
  if (p.line > 0) {
    where += u" 第 " + Number(p.line) + u" 行";
  }
  return where + u"：";
}

const std::u16string kSaveAs = u"; open it in a spreadsheet program and save it as .xlsx or .csv";
const std::u16string kSaveAsChinese = u"请用表格软件打开它，另存为 .xlsx 或 .csv";

}  // namespace

std::u16string OneLine(std::u16string_view text) {
  std::u16string line;
  line.reserve(text.size());
  for (const char16_t c : text) {
    line += IsControl(c) ? Escaped(c) : std::u16string(1, c);
  }
  return line;
}

std::u16string EnglishMessage(const RosterProblem& p, std::u16string_view listName) {
  const std::u16string where = EnglishWhere(p, listName);
  const std::u16string detail = OneLine(p.detail);
  switch (p.kind) {
    case Kind::CannotRead:
      return u"cannot read the class list " + OneLine(listName) + u": " + detail;
    case Kind::TooLarge:
      return where + u"too large for a class list (at most " + Number(kMaxFileBytes >> 20) +
             u" MiB, or " + Number(kMaxUnpackedBytes >> 20) + u" MiB for a workbook unpacked)";
    case Kind::NotText:
      return where +
             u"not valid UTF-8 text, nor GB18030 as a whole; save the list as UTF-8 text or CSV";
    case Kind::BrokenUtf16:
      return where + u"broken UTF-16 text (a lone surrogate or an odd byte at the end)" + kSaveAs;
    case Kind::NotAWorkbook:
      return where + u"the workbook is damaged and cannot be opened" + kSaveAs;
    case Kind::MissingPart:
      return where + u"the workbook has no worksheet" + kSaveAs;
    case Kind::BrokenXml:
      return where + u"the workbook's XML is broken (" + detail + u")" + kSaveAs;
    case Kind::UnsupportedFormat:
      return where + u"cannot read " + detail + u" files" + kSaveAs;
    case Kind::EncryptedWorkbook:
      return where +
             u"the workbook has a password; open it in a spreadsheet program, remove the "
             u"password, then save it as .xlsx or .csv";
    case Kind::BadCellReference:
      return where + u"the cell reference '" + detail + u"' is past the last column (XFD)" +
             kSaveAs;
    case Kind::UnclosedQuote:
      return where + u"a quoted field is never closed; add the closing \"";
    case Kind::RowTooWide:
      return where + u"more than " + Number(kMaxRowCells) +
             u" filled cells in one row; a class list has a few columns";
    case Kind::NeedsHeader:
      return where + u"cannot tell which column holds the names (first row: " + detail +
             u"); add a header row above the list with 姓名 over the names";
    case Kind::NoNameColumn:
      return where + u"the header row names no name column; head it 姓名 or name";
    case Kind::EmptyName:
      return where + u"the name is empty";
    case Kind::DigitsOnlyName:
      return where + u"the name '" + detail +
             u"' is only digits; is it a student number? Add a header row naming the name "
             u"column (姓名 or name)";
    case Kind::NameTooLong:
      return where + u"the name '" + detail + u"…' is longer than " + Number(kMaxCellUnits) +
             u" characters";
    case Kind::ClassTooLong:
      return where + u"the class '" + detail + u"…' is longer than " + Number(kMaxCellUnits) +
             u" characters";
    case Kind::NoPupils:
      return where + u"no pupils in the class list";
    case Kind::TooManyPupils:
      return where + u"more than " + Number(kMaxPupils) + u" pupils";
    case Kind::DamagedWorkbook:
      return where + u"the workbook is damaged: " + detail + kSaveAs;
    case Kind::PastLimit:
      return where + u"past what a class list needs: " + detail;
    case Kind::InvisibleName:
      return where +
             u"the name or class holds only invisible characters (controls, format "
             u"characters)";
    case Kind::NotANumberCell:
      return where + u"the name or class cell holds a number that is none (NaN or infinity)";
  }
  return where;
}

std::u16string ChineseMessage(const RosterProblem& p, std::u16string_view listName) {
  const std::u16string where = ChineseWhere(p, listName);
  const std::u16string detail = OneLine(p.detail);
  switch (p.kind) {
    case Kind::CannotRead:
      return u"无法读取名单 " + OneLine(listName) + u"：" +
             (p.chineseDetail.empty() ? detail : OneLine(p.chineseDetail));
    case Kind::TooLarge:
      return where + u"文件太大，不像是班级名单（最多 " + Number(kMaxFileBytes >> 20) +
             u" 兆字节，工作簿解压后最多 " + Number(kMaxUnpackedBytes >> 20) + u" 兆字节）";
    case Kind::NotText:
      return where +
             u"这一行不是有效的 UTF-8 文本，整个文件也不是 GB18030 文本；"
             u"请把名单另存为 UTF-8 文本或 CSV";
    case Kind::BrokenUtf16:
      return where + u"UTF-16 文本已损坏（有落单的代理项或多出一个字节）；" + kSaveAsChinese;
    case Kind::NotAWorkbook:
      return where + u"工作簿已损坏，无法打开；" + kSaveAsChinese;
    case Kind::MissingPart:
      return where + u"工作簿里没有工作表；" + kSaveAsChinese;
    case Kind::BrokenXml:
      return where + u"工作簿的 XML 已损坏；" + kSaveAsChinese;
    case Kind::UnsupportedFormat:
      return where + u"无法读取 " + detail + u" 文件；" + kSaveAsChinese;
    case Kind::EncryptedWorkbook:
      // Saved again as it is, the copy keeps its password: it must go first.
      return where + u"工作簿设有密码；请用表格软件打开它，去掉密码后再另存为 .xlsx 或 .csv";
    case Kind::BadCellReference:
      return where + u"单元格位置“" + detail + u"”超出了最后一列（XFD）；" + kSaveAsChinese;
    case Kind::UnclosedQuote:
      return where + u"有一个引号没有闭合；请补上结尾的 \"";
    case Kind::RowTooWide:
      return where + u"一行里有超过 " + Number(kMaxRowCells) + u" 个格子有内容，不像是班级名单";
    case Kind::NeedsHeader:
      return where + u"看不出哪一列是姓名（第一行：" + detail +
             u"）；请在名单最上面加一行标题，在姓名那一列写“姓名”";
    case Kind::NoNameColumn:
      return where + u"标题行里没有姓名列；请把该列标题写成 姓名 或 name";
    case Kind::EmptyName:
      return where + u"姓名是空的";
    case Kind::DigitsOnlyName:
      return where + u"姓名“" + detail +
             u"”只有数字，是学号吗？请加一个标题行注明姓名列（姓名 或 name）";
    case Kind::NameTooLong:
      return where + u"姓名“" + detail + u"…”超过了 " + Number(kMaxCellUnits) + u" 个字";
    case Kind::ClassTooLong:
      return where + u"班级“" + detail + u"…”超过了 " + Number(kMaxCellUnits) + u" 个字";
    case Kind::NoPupils:
      return where + u"名单里没有学生";
    case Kind::TooManyPupils:
      return where + u"学生超过 " + Number(kMaxPupils) + u" 名";
    case Kind::DamagedWorkbook:
      return where + u"工作簿已损坏：" + OneLine(p.chineseDetail) + u"；" + kSaveAsChinese;
    case Kind::PastLimit:
      return where + u"超出了班级名单的限度：" + OneLine(p.chineseDetail);
    case Kind::InvisibleName:
      return where + u"姓名或班级只有看不见的字符（控制字符、格式字符）";
    case Kind::NotANumberCell:
      return where + u"姓名或班级的格子里是一个无效的数（NaN 或无穷大）";
  }
  return where;
}

namespace {

// "1", "1–3", "1–3、5": runs of lines written as ranges.
std::u16string LineRuns(const std::vector<int>& lines, std::u16string_view separator) {
  std::u16string runs;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i;
    while (end + 1 < lines.size() && lines[end + 1] == lines[end] + 1) {
      ++end;
    }
    if (!runs.empty()) {
      runs += separator;
    }
    runs += Number(lines[i]);
    if (end > i) {
      runs += u"–" + Number(lines[end]);
    }
    i = end + 1;
  }
  return runs;
}

}  // namespace

std::u16string ChineseSkippedNote(const std::vector<int>& skippedLines) {
  if (skippedLines.empty()) {
    return {};
  }
  return u"跳过了第 " + LineRuns(skippedLines, u"、") + u" 行的标题";
}

std::u16string ChineseSheetNote(std::u16string_view sheetName) {
  if (sheetName.empty()) {
    return {};
  }
  return u"读取了工作表“" + OneLine(sheetName) + u"”，第一张工作表没有姓名列";
}

std::u16string ChineseListNote(std::u16string_view sheetName,
                               const std::vector<int>& skippedLines) {
  std::u16string note = ChineseSheetNote(sheetName);
  const std::u16string skipped = ChineseSkippedNote(skippedLines);
  if (!note.empty() && !skipped.empty()) {
    note += u"；";
  }
  return note + skipped;
}

std::u16string EnglishSkippedNote(const std::vector<int>& skippedLines) {
  if (skippedLines.empty()) {
    return {};
  }
  return (skippedLines.size() == 1 ? u"skipped the title on line "
                                   : u"skipped the titles on lines ") +
         LineRuns(skippedLines, u", ");
}

}  // namespace tessorin::roster
