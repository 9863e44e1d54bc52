/*
 * Tests worksheet assembly. FitCell shapes a text into a fixed-width cell, and CleanEntry turns
 * controls into spaces and trims class and name entries. BuildWorksheets is then checked under
 * all-zero draws cell for cell, by the number of draws it takes, by text lengths and line breaks
 * for many inputs, and for repeatability per seed. SheetFaults is the shared checker and is itself
 * shown to catch a wrong answer and a shifted row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/scripted_draws.h"
#include "support/sheet_check.h"
#include "support/sheet_text.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin {
namespace {

using testing::Digits;
using testing::IsWellFormed;
using testing::LineBreaks;
using testing::Lines;
using testing::SheetFaults;

// Repeats piece count times; a count of zero or less gives an empty string.
std::u16string Times(std::u16string_view piece, int count) {
  std::u16string out;
  for (int i = 0; i < count; ++i) {
    out += piece;
  }
  return out;
}

struct FitCase {
  const char* name;
  std::u16string text;
  std::int16_t width;
  std::u16string expected;

  friend void PrintTo(const FitCase& row, std::ostream* os) { *os << row.name; }
};

class FitCellTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCellTest, GivesExactlyTheWidth) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitCell(c.text, c.width), c.expected);
}

// FitCell trims only plain spaces, counts UTF-16 units, and pads or cuts to the width. A pair that
// would straddle the cut becomes a space, while a lone high surrogate counts as one unit; "
// abcdefg" at width 3 is trimmed first, then cut to "abc".
INSTANTIATE_TEST_SUITE_P(
    Cells, FitCellTest,
    ::testing::Values(FitCase{"PadsOnTheRight", u"ab", 5, u"ab   "},
                      FitCase{"CutsToTheFirstUnits", u"abcdefgh", 6, u"abcdef"},
                      FitCase{"ExactWidthHasNoFill", u"四年级(2)", 6, u"四年级(2)"},
                      FitCase{"ChineseCountsOneEach", u"四(2)班", 6, u"四(2)班 "},
                      FitCase{"TrimsSpacesKeepsInnerOnes", u"  a b  ", 4, u"a b "},
                      FitCase{"TrimsOnlyPlainSpaces", u"\ta\u3000", 4, u"\ta\u3000 "},
                      FitCase{"EmptyFillsWithSpaces", u"", 3, u"   "},
                      FitCase{"AllSpacesIsEmpty", u"     ", 2, u"  "},
                      FitCase{"ZeroWidth", u"abc", 0, u""},
                      FitCase{"NegativeWidthIsEmpty", u"abc", -4, u""},
                      FitCase{"KeepsAWholePair", u"ab\U00020000", 4, u"ab\U00020000"},
                      FitCase{"NeverSplitsAPair", u"abcde\U00020000", 6, u"abcde "},
                      FitCase{"LoneHighSurrogateAtTheCutStays", u"abcde\xD840x", 6, u"abcde\xD840"},
                      FitCase{"CutsAfterTrimming", u"   abcdefg", 3, u"abc"}),
    [](const auto& row) { return std::string(row.param.name); });

// With every draw 0 each generator makes its smallest problem, so page 1 can be written out.
class AllZeroDraws {
  // While an instance lives, every NextUniform returns 0.
  ScopedUniformSource guard_{[] { return 0.0F; }};
};

// A page opens with two blank lines and the header; eight rows of 13-unit cells follow (remainder
// cells take 25), then six line breaks, for 16 breaks per page. The remainder problem is
// 15×11+1=166.
std::u16string ZeroDrawProblemsPage(int number) {
  const std::u16string rem = u"166÷11=(    )…(   )";
  return u"\r\n\r\n班级： 四(2)班   姓名：学生甲      ____月____日  ____分____秒      Page" +
         Digits(number) + u"\r\n" + Times(u"110×20=      ", 5) + u"\r\n" +
         Times(u"100×11=      ", 5) + u"\r\n" + Times(u"100×11=      ", 5) + u"\r\n" +
         Times(u"22÷11=       ", 5) + u"\r\n" + Times(u"165÷11=      ", 5) + u"\r\n" +
         Times(rem + u"      ", 3) + u"\r\n" + Times(rem + u"      ", 2) + u"\r\n" +
         u"100×11=      22÷11=       165÷11=      " + rem + u" " + Times(u"\r\n", 6);
}

// Answer cells are 8 units wide, and remainder answers take 11; a page has 10 line breaks and no
// trailing blank lines.
std::u16string ZeroDrawAnswersPage(int number) {
  return u"\r\n\r\n答案    Page" + Digits(number) + u"\r\n" + Times(u"2200    ", 5) + u"\r\n" +
         Times(u"1100    ", 5) + u"\r\n" + Times(u"1100    ", 5) + u"\r\n" + Times(u"2       ", 5) +
         u"\r\n" + Times(u"15      ", 5) + u"\r\n" + Times(u"15 …1      ", 3) + u"\r\n" +
         Times(u"15 …1      ", 2) + u"\r\n" + u"1100    2       15      15 …1      ";
}

TEST(BuildWorksheets, LaysOutTheFirstPagesCellForCell) {
  AllZeroDraws draws;
  const Worksheets sheets = BuildWorksheets(u"四(2)班", u"学生甲");
  const std::u16string problems = ZeroDrawProblemsPage(1) + ZeroDrawProblemsPage(2);
  const std::u16string answers = ZeroDrawAnswersPage(1) + ZeroDrawAnswersPage(2);
  EXPECT_EQ(sheets.problemsText.substr(0, problems.size()), problems);
  EXPECT_EQ(sheets.answersText.substr(0, answers.size()), answers);
}

TEST(BuildWorksheets, CallsTheGeneratorsInTheirFixedOrder) {
  // 34 problems a page; every pass of the factor loop is accepted at once with all-zero draws:
  // 5·3 + 10·3 + 5·2 + 5·4 + 5·5 + 3 + 2 + 4 + 5 = 114 draws a page.
  std::size_t taken = 0;
  ScopedUniformSource counter([&taken] {
    ++taken;
    return 0.0F;
  });
  // 40 pages of 114 draws each.
  static_cast<void>(BuildWorksheets(u"", u""));
  EXPECT_EQ(taken, 40U * 114U);
}

struct InputCase {
  const char* name;
  std::u16string classText;
  std::u16string nameText;
  std::u16string classCell;
  std::u16string nameCell;

  friend void PrintTo(const InputCase& row, std::ostream* os) { *os << row.name; }
};

class BuildWorksheetsInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(BuildWorksheetsInputTest, KeepsItsLengthsAndFitsTheHeader) {
  const InputCase& c = GetParam();
  SeedRandom(99);
  const Worksheets sheets = BuildWorksheets(c.classText, c.nameText);
  EXPECT_EQ(sheets.problemsText.size(), kProblemsTextLength);
  EXPECT_EQ(sheets.answersText.size(), kAnswersTextLength);
  // 16 breaks per problem page and 10 per answer page, over 40 pages.
  EXPECT_EQ(LineBreaks(sheets.problemsText), 640U);
  EXPECT_EQ(LineBreaks(sheets.answersText), 400U);
  if (IsWellFormed(c.classText) && IsWellFormed(c.nameText)) {
    EXPECT_TRUE(IsWellFormed(sheets.problemsText));
  }
  const std::vector<std::u16string> lines = Lines(sheets.problemsText);
  const std::u16string header =
      u"班级： " + c.classCell + u"  姓名：" + c.nameCell + u"   ____月____日  ____分____秒";
  EXPECT_EQ(SheetFaults(sheets, header), std::vector<std::string>{});
  for (int page = 1; page <= 40; ++page) {
    // The header is the third line of each 16-line page.
    ASSERT_EQ(lines[static_cast<std::size_t>(16 * (page - 1) + 2)],
              header + u"      Page" + Digits(page))
        << "page " << page;
  }
}

// Controls, including line breaks, U+2028, U+2029 and the C0 and C1 ranges, become spaces before
// trimming; a no-break space is kept as text.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BuildWorksheetsInputTest,
    ::testing::Values(
        InputCase{"Empty", u"", u"", u"      ", u"      "},
        InputCase{"SpacesOnly", u"   ", u" ", u"      ", u"      "},
        InputCase{"SpacesAroundAreTrimmedInnerStay", u"  四 2 ", u" 学生 甲  ", u"四 2   ",
                  u"学生 甲  "},
        InputCase{"TabsAndIdeographicSpacesTrimmed", u"\t\u3000四(2)班 \t", u"\u3000 学生甲\u3000",
                  u"四(2)班 ", u"学生甲   "},
        InputCase{"SixUnitsFillTheCell", u"四年级(2)", u"abcdef", u"四年级(2)", u"abcdef"},
        InputCase{"LongIsCut", u"四年级二班的学生们", std::u16string(10000, u'x'), u"四年级二班的",
                  u"xxxxxx"},
        InputCase{"PairAtTheCutBecomesASpace", u"abcde\U00020BB7",
                  u"\U00020BB7\U00020BB7\U00020BB7", u"abcde ", u"\U00020BB7\U00020BB7\U00020BB7"},
        InputCase{"LoneSurrogatePassesThrough", u"\xDC00", u"a\xD800", u"\xDC00     ",
                  u"a\xD800    "},
        // A name pasted from a spreadsheet cell carries its line break; none may split a line.
        InputCase{"PastedLineBreakIsTrimmed", u"四(2)班\r\n", u"欧阳娜娜\r\n", u"四(2)班 ",
                  u"欧阳娜娜  "},
        InputCase{"InnerControlsBecomeSpaces", u"四\t2\n班", u"a\rb\u2028c\u2029d", u"四 2 班 ",
                  u"a b c "},
        InputCase{"EveryKindOfControl", std::u16string(u"\0\x1F\x7F\x80\x9Fx", 6), u"\x85y\x1B",
                  u"x     ", u"y     "},
        InputCase{"NoBreakSpaceIsNoControl", u"\u00A0a\u00A0", u"\u00A0", u"\u00A0a\u00A0   ",
                  u"\u00A0     "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CleanEntry, TurnsControlsIntoSpacesThenTrimsButNeverCuts) {
  // The inner CRLF becomes two spaces; outer tabs, ideographic spaces and line breaks are trimmed
  // away.
  EXPECT_EQ(CleanEntry(u" \t欧阳\r\n娜娜\u3000\r\n"), u"欧阳  娜娜");
  EXPECT_EQ(CleanEntry(u"\x7F\x9F\u2028"), u"");
  EXPECT_EQ(CleanEntry(std::u16string(300, u'班')), std::u16string(300, u'班'));
  EXPECT_EQ(CleanEntry(u"\u00A0a"), u"\u00A0a");
}

TEST(BuildWorksheets, EveryPageHasItsRowsAndEveryAnswerMatchesItsProblem) {
  for (const std::uint32_t seed : {1U, 31337U, 4294967295U}) {
    SeedRandom(seed);
    const Worksheets sheets = BuildWorksheets(u"四(2)班", u"学生甲");
    EXPECT_EQ(SheetFaults(sheets, u"班级： 四(2)班   姓名：学生甲      ____月____日  ____分____秒"),
              std::vector<std::string>{})
        << "seed " << seed;
  }
}

TEST(SheetFaults, FindsAWrongAnswerAndABrokenRow) {
  SeedRandom(8);
  Worksheets sheets = BuildWorksheets(u"", u"");
  ASSERT_TRUE(SheetFaults(sheets).empty());
  Worksheets wrongAnswer = sheets;
  // "Page1\r\n" is 7 units, so this points at the first digit of the first answer.
  const std::size_t firstAnswer = wrongAnswer.answersText.find(u"Page1\r\n") + 7;
  // Replacing it with 8 or 9, whichever differs, makes exactly one answer wrong.
  wrongAnswer.answersText[firstAnswer] = wrongAnswer.answersText[firstAnswer] == u'9' ? u'8' : u'9';
  EXPECT_EQ(SheetFaults(wrongAnswer).size(), 1U);
  Worksheets shifted = sheets;
  // A space before the first "×" shifts every later cell in that row.
  shifted.problemsText.insert(shifted.problemsText.find(u"×"), u" ");
  EXPECT_FALSE(SheetFaults(shifted).empty());
}

TEST(BuildWorksheets, SameSeedSameSheetsAndEachPressDiffers) {
  SeedRandom(5);
  const Worksheets first = BuildWorksheets(u"a", u"b");
  const Worksheets second = BuildWorksheets(u"a", u"b");
  SeedRandom(5);
  const Worksheets again = BuildWorksheets(u"a", u"b");
  EXPECT_EQ(first.problemsText, again.problemsText);
  EXPECT_EQ(first.answersText, again.answersText);
  // The second build continues the engine instead of reseeding, so its sheets differ.
  EXPECT_NE(first.problemsText, second.problemsText);
}

}  // namespace
}  // namespace tessorin
