#include "worksheet_layout.h"

#include <algorithm>

#include "decimal_text.h"
#include "problem_generators.h"

namespace tessorin {
namespace {

constexpr std::int16_t kPages = 40;
constexpr std::int16_t kPersonCell = 6;
constexpr std::int16_t kProblemCell = 13;
constexpr std::int16_t kRemainderCell = 25;
constexpr std::int16_t kLastRemainderCell = 20;  // group 6's last cell, narrower to fit one row
constexpr std::int16_t kAnswerCell = 8;
constexpr std::int16_t kRemainderAnswerCell = 3;

constexpr std::u16string_view kLineBreak = u"\r\n";
constexpr std::u16string_view kClassLabel = u"班级\uFF1A ";
constexpr std::u16string_view kNameLabel = u"  姓名\uFF1A";
constexpr std::u16string_view kDateAndTimeBlanks = u"   ____月____日  ____分____秒";
constexpr std::u16string_view kProblemsPageLabel = u"      Page";
constexpr std::u16string_view kAnswersLabel = u"答案  ";
constexpr std::u16string_view kAnswersPageLabel = u"  Page";
constexpr char16_t kEllipsis = u'\u2026';
constexpr std::u16string_view kRemainderAnswerEnd = u"    ";

bool IsSpace(char16_t unit) { return unit == u' '; }

// Input methods for Chinese type the ideographic space U+3000, and a pasted name can carry tabs.
bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\u3000'; }

template <typename Predicate>
std::u16string_view TrimEnds(std::u16string_view text, Predicate isTrimmed) {
  while (!text.empty() && isTrimmed(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isTrimmed(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendCell(std::u16string& out, std::u16string_view text, std::int16_t width) {
  const auto cell = static_cast<std::size_t>(std::max<std::int16_t>(width, 0));
  text = TrimEnds(text, IsSpace);
  if (text.size() <= cell) {
    out += text;
    out.append(cell - text.size(), u' ');
    return;
  }
  const std::u16string_view kept = text.substr(0, cell);
  // A high surrogate whose low half is cut off would leave ill-formed text: keep the width with
  // a space instead.
  if (!kept.empty() && IsHighSurrogate(kept.back()) && IsLowSurrogate(text[cell])) {
    out += kept.substr(0, cell - 1);
    out += u' ';
  } else {
    out += kept;
  }
}

void AppendNumberCell(std::u16string& out, std::int32_t number, std::int16_t width) {
  AppendCell(out, DecimalText(number), width);  // five digits at most: no allocation
}

// Appends one problem in its cell and, at once, its answer in the matching cell.
class PagePair {
public:
  PagePair(std::u16string& problems, std::u16string& answers)
      : problems_(problems), answers_(answers) {}

  void TensProduct() { OneNumber(MakeTensProduct, kProblemCell); }
  void LongProduct() { OneNumber(MakeLongProduct, kProblemCell); }
  void ShortQuotient() { OneNumber(MakeShortQuotient, kProblemCell); }
  void LongQuotient() { OneNumber(MakeLongQuotient, kProblemCell); }

  void RemainderQuotient(std::int16_t cell) {
    std::int32_t quotient = 0;
    std::int32_t remainder = 0;
    AppendCell(problems_, MakeRemainderQuotient(quotient, remainder), cell);
    AppendNumberCell(answers_, quotient, kRemainderAnswerCell);
    answers_ += kEllipsis;
    AppendNumberCell(answers_, remainder, kRemainderAnswerCell);
    answers_ += kRemainderAnswerEnd;
  }

  void EndRow() {
    problems_ += kLineBreak;
    answers_ += kLineBreak;
  }

private:
  using OneNumberGenerator = std::u16string (*)(std::int32_t&);

  void OneNumber(OneNumberGenerator generate, std::int16_t cell) {
    std::int32_t answer = 0;
    AppendCell(problems_, generate(answer), cell);
    AppendNumberCell(answers_, answer, kAnswerCell);
  }

  std::u16string& problems_;
  std::u16string& answers_;
};

template <typename Problem>
void Repeat(std::int16_t times, Problem problem) {
  for (std::int16_t i = 0; i < times; ++i) {
    problem();
  }
}

// The generator calls of one page, in their fixed order: this order alone decides which draws
// each problem gets.
void AppendProblemRows(PagePair& page) {
  Repeat(5, [&] { page.TensProduct(); });
  page.EndRow();
  Repeat(5, [&] { page.LongProduct(); });
  page.EndRow();
  Repeat(5, [&] { page.LongProduct(); });
  page.EndRow();
  Repeat(5, [&] { page.ShortQuotient(); });
  page.EndRow();
  Repeat(5, [&] { page.LongQuotient(); });
  page.EndRow();
  Repeat(3, [&] { page.RemainderQuotient(kRemainderCell); });
  page.EndRow();
  Repeat(2, [&] { page.RemainderQuotient(kRemainderCell); });
  page.EndRow();
  page.LongProduct();
  page.ShortQuotient();
  page.LongQuotient();
  page.RemainderQuotient(kLastRemainderCell);  // the last row has no line break of its own
}

std::u16string PageHeader(std::u16string_view classText, std::u16string_view nameText) {
  std::u16string header;
  header += kClassLabel;
  AppendCell(header, TrimEnds(classText, IsBlank), kPersonCell);
  header += kNameLabel;
  AppendCell(header, TrimEnds(nameText, IsBlank), kPersonCell);
  header += kDateAndTimeBlanks;
  return header;
}

}  // namespace

std::u16string FitCell(std::u16string_view text, std::int16_t width) {
  std::u16string cell;
  AppendCell(cell, text, width);
  return cell;
}

Worksheets BuildWorksheets(std::u16string_view classText, std::u16string_view nameText) {
  const std::u16string header = PageHeader(classText, nameText);
  Worksheets sheets;
  sheets.problemsText.reserve(kProblemsTextLength);
  sheets.answersText.reserve(kAnswersTextLength);
  PagePair page(sheets.problemsText, sheets.answersText);
  for (std::int16_t number = 1; number <= kPages; ++number) {
    page.EndRow();
    page.EndRow();
    sheets.problemsText += header;
    sheets.problemsText += kProblemsPageLabel;
    AppendDecimal(sheets.problemsText, number);
    sheets.answersText += kAnswersLabel;
    sheets.answersText += kAnswersPageLabel;
    AppendDecimal(sheets.answersText, number);
    page.EndRow();
    AppendProblemRows(page);
    for (int i = 0; i < 6; ++i) {
      sheets.problemsText += kLineBreak;  // room to work between pages; the key stays compact
    }
  }
  return sheets;
}

}  // namespace tessorin
