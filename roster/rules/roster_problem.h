#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessorin::roster {

/// Why a class list was refused, with what a teacher needs to put it right. The texts are made
/// by EnglishMessage and ChineseMessage, so every front end says the same.
struct RosterProblem {
  enum class Kind {
    CannotRead,         // detail: the system's reason
    TooLarge,           // the file, or a workbook unpacked, is past its limit
    NotText,            // line: bytes that are no UTF-8, nor GB18030 as a whole
    BrokenUtf16,        // line: a lone surrogate or an odd byte at the end
    NotAWorkbook,       // part (when known): a zip, or an .xls, that cannot be opened
    MissingPart,        // part: what the workbook lacks (its worksheet)
    BrokenXml,          // part, line; detail: the parser's reason (English)
    UnsupportedFormat,  // detail: the format (.numbers, .wps, an encrypted workbook …)
    EncryptedWorkbook,  // the workbook has a password
    BadCellReference,   // line: the sheet row; detail: the reference
    UnclosedQuote,      // line: a CSV field opens a quote and never closes it
    RowTooWide,         // line: more filled cells than any class list has
    NeedsHeader,        // line; detail: the first row, as read
    NoNameColumn,       // line: a header row without a name column
    EmptyName,          // line
    DigitsOnlyName,     // line; detail: the name
    NameTooLong,        // line; detail: the name's first characters
    ClassTooLong,       // line; detail: the class's first characters
    NoPupils,
    TooManyPupils,  // line: the first pupil past the limit
    // part, line (a row, a record); detail: what is wrong, chineseDetail the same in Chinese
    DamagedWorkbook,
    // part, line; detail: the bound passed, chineseDetail the same in Chinese
    PastLimit,
    InvisibleName,   // line: a name or class of only control or format characters
    NotANumberCell,  // line: a name or class cell holds a number that is none (NaN, inf)
  };
  RosterProblem() = default;
  RosterProblem(Kind kind_, int line_ = 0, std::u16string part_ = {}, std::u16string detail_ = {})
      : kind(kind_), line(line_), part(std::move(part_)), detail(std::move(detail_)) {}

  Kind kind = Kind::NoPupils;
  int line = 0;  // from 1; 0 when no one line is to blame
  std::u16string part;
  std::u16string detail;
  std::u16string chineseDetail;  // the reason in Chinese, where the detail is the system's English
};

/// One line in English, for the command line. `listName` names the list (its path).
[[nodiscard]] std::u16string EnglishMessage(const RosterProblem& problem,
                                            std::u16string_view listName);

/// One line in Chinese, for the windows and the web page.
[[nodiscard]] std::u16string ChineseMessage(const RosterProblem& problem,
                                            std::u16string_view listName);

/// What was passed over above the header row, or nothing: "跳过了第 1 行的标题".
[[nodiscard]] std::u16string ChineseSkippedNote(const std::vector<int>& skippedLines);
[[nodiscard]] std::u16string EnglishSkippedNote(const std::vector<int>& skippedLines);

/// The sheet read when a workbook's list is not on its first sheet, or nothing:
/// "读取了工作表“名单”，第一张工作表没有姓名列".
[[nodiscard]] std::u16string ChineseSheetNote(std::u16string_view sheetName);

/// All a list's reading has to tell the teacher: the sheet note, then the skipped note.
[[nodiscard]] std::u16string ChineseListNote(std::u16string_view sheetName,
                                             const std::vector<int>& skippedLines);

/// `text` on one line: control characters, line and paragraph separators shown as escapes
/// (\n, \u{1B}), so no file name or cell can break a message or steer a terminal.
[[nodiscard]] std::u16string OneLine(std::u16string_view text);

}  // namespace tessorin::roster
