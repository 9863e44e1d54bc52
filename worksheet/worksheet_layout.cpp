#include "worksheet_layout.h"

#include <algorithm>
#include <array>

#include <stdexcept>

#include "cell_writer.h"
#include "problem_texts.h"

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
constexpr std::u16string_view kEllipsis = u"\u2026";
constexpr std::u16string_view kRemainderAnswerEnd = u"    ";

bool IsSpace(char16_t unit) { return unit == u' '; }

// Input methods for Chinese type the ideographic space U+3000, and a pasted name can carry tabs.
bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\u3000'; }

// A line break pasted with a name would split the header line and shift every row below it.
bool IsControl(char16_t unit) {
  return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == u'\u2028' || unit == u'\u2029';
}

// Controls turn into spaces, so trimming both kinds at once is the same as turning then trimming.
bool IsBlankOrControl(char16_t unit) { return IsBlank(unit) || IsControl(unit); }

std::u16string WithControlsAsSpaces(std::u16string_view text) {
  std::u16string out(text);
  std::replace_if(out.begin(), out.end(), IsControl, u' ');
  return out;
}

// Sets each problem into its cell and, at once, its answer into the matching cell, both
// written in place into texts that start out as spaces.
class PagePair {
public:
  explicit PagePair(Worksheets& sheets)
      : problems_(sheets.problemsText.data(),
                  sheets.problemsText.data() + sheets.problemsText.size()),
        answers_(sheets.answersText.data(), sheets.answersText.data() + sheets.answersText.size()) {
  }

  void TensProduct() { OneNumber<DrawTensProduct>(kProblemCell); }
  void LongProduct() { OneNumber<DrawLongProduct>(kProblemCell); }
  void ShortQuotient() { OneNumber<DrawShortQuotient>(kProblemCell); }
  void LongQuotient() { OneNumber<DrawLongQuotient>(kProblemCell); }

  void RemainderQuotient(std::int16_t cell) {
    std::int32_t quotient = 0;
    std::int32_t remainder = 0;
    problems_.TextCell(DrawRemainderQuotient(quotient, remainder), cell);
    answers_.NumberCell<kRemainderAnswerCell>(quotient);
    answers_.Literal(kEllipsis);
    answers_.NumberCell<kRemainderAnswerCell>(remainder);
    answers_.Literal(kRemainderAnswerEnd);
  }

  void Headers(std::u16string_view pageHeader, std::int16_t number) {
    problems_.Literal(pageHeader);
    problems_.Literal(kProblemsPageLabel);
    problems_.Number(number);
    answers_.Literal(kAnswersLabel);
    answers_.Literal(kAnswersPageLabel);
    answers_.Number(number);
  }

  void EndRow() {
    problems_.Literal(kLineBreak);
    answers_.Literal(kLineBreak);
  }

  void WorkingRoom(int lineBreaks = 6) {
    for (int i = 0; i < lineBreaks; ++i) {
      problems_.Literal(kLineBreak);  // room to work between pages; the key stays compact
    }
  }

  // Every unit of both texts written: anything else would be a fault in the layout.
  void Finish() const {
    if (!problems_.Done() || !answers_.Done()) {
      throw std::logic_error("BuildWorksheets: the texts did not come out at their lengths");
    }
  }

private:
  using OneNumberGenerator = ProblemText (*)(std::int32_t&);

  // The generator as a template argument: a direct call, not one through a pointer.
  template <OneNumberGenerator generate>
  void OneNumber(std::int16_t cell) {
    std::int32_t answer = 0;
    problems_.TextCell(generate(answer), cell);
    answers_.NumberCell<kAnswerCell>(answer);
  }

  CellWriter problems_;
  CellWriter answers_;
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
  page.RemainderQuotient(kLastRemainderCell);  // the next page's opening line breaks end this row
}

// One group of five of `kind`, laid out as a normal page lays out that kind, and its row ends.
void AppendGroup(PagePair& page, ProblemKind kind) {
  switch (kind) {
    case ProblemKind::TensProduct:
      Repeat(5, [&] { page.TensProduct(); });
      break;
    case ProblemKind::LongProduct:
      Repeat(5, [&] { page.LongProduct(); });
      break;
    case ProblemKind::ShortQuotient:
      Repeat(5, [&] { page.ShortQuotient(); });
      break;
    case ProblemKind::LongQuotient:
      Repeat(5, [&] { page.LongQuotient(); });
      break;
    case ProblemKind::RemainderQuotient:
      Repeat(3, [&] { page.RemainderQuotient(kRemainderCell); });
      page.EndRow();
      Repeat(2, [&] { page.RemainderQuotient(kRemainderCell); });
      break;
  }
  page.EndRow();
}

void AppendClosingRow(PagePair& page) {
  page.LongProduct();
  page.ShortQuotient();
  page.LongQuotient();
  page.RemainderQuotient(kLastRemainderCell);
}

int RemainderGroups(const PageGroups& groups) {
  return static_cast<int>(std::count(groups.begin(), groups.end(), ProblemKind::RemainderQuotient));
}

const PageGroups& GroupsOf(const SetGroups& groups, std::int16_t number) {
  return groups[static_cast<std::size_t>(number - 1)];
}

// Code units of a planned page's problems and of its key, the CR LF that open each included.
struct PageLengths {
  std::size_t problems = 0;
  std::size_t answers = 0;
};
PageLengths LengthsOf(const PageGroups& groups, std::size_t headerLength, std::int16_t number) {
  constexpr std::size_t kBreak = 2;
  constexpr std::size_t kRow = 5 * kProblemCell;                 // a row of five
  constexpr std::size_t kWideRows = 5 * kRemainderCell;          // rows of three and two
  constexpr std::size_t kKeyRow = 5 * kAnswerCell;
  constexpr std::size_t kWideKeyRows = 5 * (2 * kRemainderAnswerCell + 1 + 4);
  constexpr std::size_t kClosingRow = 3 * kProblemCell + kLastRemainderCell;
  constexpr std::size_t kClosingKeyRow = 3 * kAnswerCell + 2 * kRemainderAnswerCell + 1 + 4;
  const std::size_t digits = number < 10 ? 1 : 2;
  PageLengths page{2 * kBreak + headerLength + kProblemsPageLabel.size() + digits + kBreak,
                   2 * kBreak + kAnswersLabel.size() + kAnswersPageLabel.size() + digits + kBreak};
  for (const ProblemKind kind : groups) {
    const bool wide = kind == ProblemKind::RemainderQuotient;
    page.problems += wide ? kWideRows + 2 * kBreak : kRow + kBreak;
    page.answers += wide ? kWideKeyRows + 2 * kBreak : kKeyRow + kBreak;
  }
  const auto room = static_cast<std::size_t>(7 - RemainderGroups(groups));
  page.problems += kClosingRow + room * kBreak;
  page.answers += kClosingKeyRow;
  return page;
}

// Only the first units can reach a cell; one more tells whether a surrogate pair is cut.
std::u16string CellEntry(std::u16string_view text) {
  return WithControlsAsSpaces(TrimEnds(text, IsBlankOrControl).substr(0, kPersonCell + 1));
}

// `length` spaces. The string's own fill sets one unit at a time, a fifth of a build; copying
// two kilobytes of spaces at a time (below where the C library switches to a string
// instruction) takes a few hundredths of that.
std::u16string Blanks(std::size_t length) {
  static constexpr auto kBlock = [] {
    std::array<char16_t, 1024> block{};
    block.fill(u' ');
    return block;
  }();
  std::u16string text;
  text.reserve(length);
  while (length - text.size() >= kBlock.size()) {
    text.append(kBlock.data(), kBlock.size());
  }
  text.append(kBlock.data(), length - text.size());
  return text;
}

constexpr std::size_t kPageHeaderLength =
    kClassLabel.size() + kPersonCell + kNameLabel.size() + kPersonCell + kDateAndTimeBlanks.size();

std::u16string PageHeader(std::u16string_view classText, std::u16string_view nameText) {
  std::u16string text(kPageHeaderLength, u' ');
  CellWriter header(text.data(), text.data() + text.size());
  header.Literal(kClassLabel);
  header.Cell(CellEntry(classText), kPersonCell);
  header.Literal(kNameLabel);
  header.Cell(CellEntry(nameText), kPersonCell);
  header.Literal(kDateAndTimeBlanks);
  return text;
}

}  // namespace

std::u16string FitCell(std::u16string_view text, std::int16_t width) {
  const auto cell = static_cast<std::size_t>(std::max<std::int16_t>(width, 0));
  const std::u16string_view trimmed = TrimEnds(text, IsSpace);
  std::u16string fitted(trimmed.substr(0, KeptUnits(trimmed, cell)));
  fitted.resize(cell, u' ');
  return fitted;
}

std::u16string CleanEntry(std::u16string_view text) {
  return WithControlsAsSpaces(TrimEnds(text, IsBlankOrControl));
}

void SkipWorksheets(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    static_cast<void>(BuildWorksheets(u"", u""));  // only the draws matter
  }
}

Worksheets BuildWorksheets(std::u16string_view classText, std::u16string_view nameText) {
  const std::u16string header = PageHeader(classText, nameText);
  // Every length is fixed, so both texts are made whole, as spaces, and written in place.
  Worksheets sheets{Blanks(kProblemsTextLength), Blanks(kAnswersTextLength)};
  PagePair page(sheets);
  for (std::int16_t number = 1; number <= kPages; ++number) {
    page.EndRow();
    page.EndRow();
    page.Headers(header, number);
    page.EndRow();
    AppendProblemRows(page);
    page.WorkingRoom();
  }
  page.Finish();
  return sheets;
}

Worksheets BuildPlannedWorksheets(std::u16string_view classText, std::u16string_view nameText,
                                  const SetGroups& groups) {
  const std::u16string header = PageHeader(classText, nameText);
  PageLengths total;
  for (std::int16_t number = 1; number <= kPages; ++number) {
    const PageLengths page = LengthsOf(GroupsOf(groups, number), header.size(), number);
    total.problems += page.problems;
    total.answers += page.answers;
  }
  Worksheets sheets{Blanks(total.problems), Blanks(total.answers)};
  PagePair page(sheets);
  for (std::int16_t number = 1; number <= kPages; ++number) {
    page.EndRow();
    page.EndRow();
    page.Headers(header, number);
    page.EndRow();
    const PageGroups& onPage = GroupsOf(groups, number);
    for (const ProblemKind kind : onPage) {
      AppendGroup(page, kind);
    }
    AppendClosingRow(page);
    // Each page keeps its 16 lines: a wide group's second row takes one of the room to work.
    page.WorkingRoom(7 - RemainderGroups(onPage));
  }
  page.Finish();
  return sheets;
}

}  // namespace tessorin
