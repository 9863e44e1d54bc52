#pragma once

// Checks a built set against the layout and the arithmetic, without gtest, so the tests, the
// soak and the fuzz targets share one definition of a sound set.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/sheet_text.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin::testing {

namespace sheet_check_detail {

inline std::int64_t LeadingNumber(std::u16string_view cell, std::u16string_view& rest) {
  std::int64_t value = 0;
  std::size_t i = 0;
  for (; i < cell.size() && i < 9 && cell[i] >= u'0' && cell[i] <= u'9'; ++i) {
    value = value * 10 + (cell[i] - u'0');
  }
  rest = cell.substr(i);
  return value;
}

inline std::u16string Fit(std::int64_t number, std::size_t width) {
  std::u16string text = Digits(number);
  text.resize(width, u' ');
  return text;
}

// The answer cell that matches a problem cell, worked out from the problem's own numbers.
inline std::u16string ExpectedAnswer(std::u16string_view problem) {
  std::u16string_view rest;
  const std::int64_t left = LeadingNumber(problem, rest);
  const char16_t sign = rest.empty() ? u'?' : rest.front();
  const std::int64_t right = rest.empty() ? 0 : LeadingNumber(rest.substr(1), rest);
  if (sign == u'×') {
    return Fit(left * right, 8);
  }
  if (sign != u'÷' || right == 0) {
    return u"not a problem";
  }
  if (rest.find(u'(') == std::u16string_view::npos) {
    return left % right == 0 ? Fit(left / right, 8) : u"leaves a remainder";
  }
  return Fit(left / right, 3) + u"…" + Fit(left % right, 3) + u"    ";
}

inline std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) {
    out += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return out;
}

}  // namespace sheet_check_detail

/// What is wrong with a set, one line each (at most `limit`); empty when it is sound. With a
/// header given, every problems page must carry exactly it before its page number.
inline std::vector<std::string> SheetFaults(const Worksheets& sheets,
                                            std::u16string_view header = {},
                                            std::size_t limit = 10) {
  using namespace sheet_check_detail;
  std::vector<std::string> faults;
  const auto fault = [&](const std::string& what) {
    if (faults.size() < limit) {
      faults.push_back(what);
    }
  };
  if (sheets.problemsText.size() != kProblemsTextLength ||
      sheets.answersText.size() != kAnswersTextLength) {
    fault("lengths " + std::to_string(sheets.problemsText.size()) + " and " +
          std::to_string(sheets.answersText.size()));
  }
  const std::vector<std::u16string> problems = Lines(sheets.problemsText);
  const std::vector<std::u16string> answers = Lines(sheets.answersText);
  if (problems.size() != 641 || answers.size() != 401) {
    fault("line breaks " + std::to_string(problems.size() - 1) + " and " +
          std::to_string(answers.size() - 1));
    return faults;
  }
  // No other line break may hide inside a line: a lone CR or LF, or a line or paragraph separator.
  for (const std::u16string* text : {&sheets.problemsText, &sheets.answersText}) {
    const auto breaks = std::count_if(text->begin(), text->end(), [](char16_t unit) {
      return unit == u'\r' || unit == u'\n' || unit == u'\u2028' || unit == u'\u2029';
    });
    if (static_cast<std::size_t>(breaks) != 2 * (text == &sheets.problemsText ? 640U : 400U)) {
      fault("a line break inside a line");
    }
  }
  if (answers.back().size() < 4 || answers.back().substr(answers.back().size() - 4) != u"    ") {
    fault("answers do not end with four spaces");
  }

  using Widths = std::vector<std::size_t>;
  const std::array<Widths, 8> problemRows = {Widths{13, 13, 13, 13, 13},
                                             Widths{13, 13, 13, 13, 13},
                                             Widths{13, 13, 13, 13, 13},
                                             Widths{13, 13, 13, 13, 13},
                                             Widths{13, 13, 13, 13, 13},
                                             Widths{25, 25, 25},
                                             Widths{25, 25},
                                             Widths{13, 13, 13, 20}};
  const std::array<Widths, 8> answerRows = {
      Widths{8, 8, 8, 8, 8}, Widths{8, 8, 8, 8, 8}, Widths{8, 8, 8, 8, 8}, Widths{8, 8, 8, 8, 8},
      Widths{8, 8, 8, 8, 8}, Widths{11, 11, 11},    Widths{11, 11},        Widths{8, 8, 8, 11}};
  for (std::size_t page = 1; page <= 40; ++page) {
    const std::string where = "page " + std::to_string(page);
    const std::size_t p = 16 * (page - 1);
    const std::size_t a = 10 * (page - 1);
    // On answers pages after the first, line `a` is the last row of the page before.
    if (!problems[p].empty() || !problems[p + 1].empty() || !answers[a + 1].empty() ||
        (page == 1 && !answers[a].empty())) {
      fault(where + ": no two line breaks before the header");
    }
    const std::u16string number = Digits(static_cast<long long>(page));
    if (problems[p + 2].size() != 56 + number.size() ||
        (!header.empty() && problems[p + 2] != std::u16string(header) + u"      Page" + number)) {
      fault(where + ": problems header " + Narrow(problems[p + 2]));
    }
    if (answers[a + 2] != u"答案    Page" + number) {
      fault(where + ": answers header " + Narrow(answers[a + 2]));
    }
    for (std::size_t row = 0; row < problemRows.size(); ++row) {
      std::u16string_view problemLine = problems[p + 3 + row];
      std::u16string_view answerLine = answers[a + 3 + row];
      for (std::size_t cell = 0; cell < problemRows[row].size(); ++cell) {
        const std::u16string_view problem = problemLine.substr(0, problemRows[row][cell]);
        const std::u16string_view answer = answerLine.substr(0, answerRows[row][cell]);
        problemLine.remove_prefix(problem.size());
        answerLine.remove_prefix(answer.size());
        if (answer != ExpectedAnswer(problem)) {
          fault(where + " row " + std::to_string(row + 1) + ": " + Narrow(problem) + " -> " +
                Narrow(answer));
        }
      }
      if (!problemLine.empty() || !answerLine.empty()) {
        fault(where + " row " + std::to_string(row + 1) + ": not made of whole cells");
      }
    }
    for (std::size_t blank = 11; blank < 16; ++blank) {
      if (!problems[p + blank].empty()) {
        fault(where + ": no blank lines after the rows");
      }
    }
  }
  return faults;
}

}  // namespace tessorin::testing
