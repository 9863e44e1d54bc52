// A page's problems as the marks window shows them: read from real builds, every one of the 34
// of every page is of the kind its position says, and its answer is the right one.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "marks/rules/page_problems.h"
#include "marks/rules/problem_kinds.h"
#include "paper/paper_set.h"

namespace tessorin::marks {
namespace {

// The numbers of a problem as printed: 456×27=, 578÷34=, 937÷41=(    )…(   ).
struct Operands {
  char16_t operation = 0;
  long left = 0;
  long right = 0;
};

Operands Read(const std::u16string& problem) {
  Operands operands;
  std::size_t at = 0;
  const auto number = [&] {
    long value = 0;
    while (at < problem.size() && problem[at] >= u'0' && problem[at] <= u'9') {
      value = value * 10 + (problem[at++] - u'0');
    }
    return value;
  };
  operands.left = number();
  operands.operation = at < problem.size() ? problem[at++] : u'?';
  operands.right = number();
  return operands;
}

TEST(PageProblems, EveryProblemOfEveryPageHasItsKindAndItsAnswer) {
  // A normal set, and one aimed at divisions with remainder, whose pages hold other groups.
  for (const std::optional<SetAim>& aim :
       {std::optional<SetAim>(), std::optional(SetAim{{60, 100, 60, 180, 600}, "2026-12-01"})}) {
  const auto sets = paper::BuildPaperSets(
      20261214, 7, {{QStringLiteral("四(2)班"), QStringLiteral("阿依古丽·买买提"), 0, aim}});
  const Worksheets& sheets = sets.front().sheets;
  const std::optional<KindWeights> weights =
      aim ? std::optional(aim->weights) : std::optional<KindWeights>();
  for (int page = 1; page <= kPagesPerSet; ++page) {
    const PageGroups groups = GroupsOfPage(20261214, 7, weights, page);
    if (!aim) {
      EXPECT_EQ(groups, kNormalGroups);
    }
    const auto problems = PageProblems(sheets.problemsText, sheets.answersText, page, groups);
    ASSERT_EQ(problems.size(), std::size_t(kProblemsPerPage)) << "page " << page;
    for (int position = 1; position <= kProblemsPerPage; ++position) {
      const PageProblem& shown = problems[static_cast<std::size_t>(position - 1)];
      const Operands operands = Read(shown.problem);
      const ProblemKind kind = KindAt(position, groups);
      const std::string where = "page " + std::to_string(page) + " problem " +
                                std::to_string(position) + ": " +
                                QString::fromStdU16String(shown.problem).toStdString() + " " +
                                QString::fromStdU16String(shown.answer).toStdString();
      std::u16string expected;
      if (kind == ProblemKind::TensProduct || kind == ProblemKind::LongProduct) {
        ASSERT_EQ(operands.operation, u'×') << where;
        expected = QString::number(operands.left * operands.right).toStdU16String();
      } else if (kind == ProblemKind::RemainderQuotient) {
        ASSERT_EQ(operands.operation, u'÷') << where;
        ASSERT_NE(shown.problem.find(u'…'), std::u16string::npos) << where;
        expected = QStringLiteral("%1…%2")
                       .arg(operands.left / operands.right)
                       .arg(operands.left % operands.right)
                       .toStdU16String();
      } else {
        ASSERT_EQ(operands.operation, u'÷') << where;
        ASSERT_EQ(operands.left % operands.right, 0) << where;
        expected = QString::number(operands.left / operands.right).toStdU16String();
      }
      EXPECT_EQ(shown.answer, expected) << where;
    }
  }
  EXPECT_TRUE(PageHeaderLine(sheets.problemsText, 5).ends_with(u"Page5"));
  EXPECT_TRUE(PageHeaderLine(sheets.problemsText, 5).starts_with(u"班级"));
  }
  // An aimed page read as a normal one gives nothing, rather than problems in the wrong places.
  const auto aimed = paper::BuildPaperSets(
      5, 1, {{QStringLiteral("班"), QStringLiteral("名"), 0, SetAim{{60, 60, 60, 60, 760}, "2026-12-01"}}});
  int unread = 0;
  for (int page = 1; page <= kPagesPerSet; ++page) {
    unread += PageProblems(aimed.front().sheets.problemsText, aimed.front().sheets.answersText,
                           page)
                  .empty();
  }
  EXPECT_GT(unread, 30);
}

TEST(PageProblems, APageOutsideTheBuildOrATextOfAnotherShapeGivesNone) {
  const auto sets = paper::BuildPaperSets(1, 1, {{QStringLiteral("班"), QStringLiteral("名"), 0}});
  const Worksheets& sheets = sets.front().sheets;
  EXPECT_TRUE(PageProblems(sheets.problemsText, sheets.answersText, 0).empty());
  EXPECT_TRUE(PageProblems(sheets.problemsText, sheets.answersText, 41).empty());
  EXPECT_TRUE(PageProblems(u"班级\r\n\r\n1×2=", u"2", 1).empty());
  EXPECT_TRUE(PageProblems(sheets.answersText, sheets.problemsText, 1).empty());
}

}  // namespace
}  // namespace tessorin::marks
