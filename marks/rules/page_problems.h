#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "worksheet/problem_kind.h"

namespace tessorin::marks {

/// One problem of a worksheet page as printed, and its answer as the key prints it.
struct PageProblem {
  std::u16string problem;  // 456×27=, or 937÷41=(    )…(   )
  std::u16string answer;   // 12312, or 22…35
};

/// The problems of worksheet page `page` (1 to 40) of one pupil's build, in position order (1
/// to 34), each beside its answer: the cells of the page's rows as the sheets lay them out for a
/// page of `groups` (an aimed set's page has its own). Empty when the texts are not such a
/// build's or the page is not among them.
[[nodiscard]] std::vector<PageProblem> PageProblems(std::u16string_view problemsText,
                                                    std::u16string_view answersText, int page,
                                                    const PageGroups& groups = kNormalGroups);

/// The page's header line as printed: 班级： 四(2)班  姓名：… ____分____秒 Page5.
[[nodiscard]] std::u16string PageHeaderLine(std::u16string_view problemsText, int page);

}  // namespace tessorin::marks
