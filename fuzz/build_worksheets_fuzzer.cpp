// Any seed, class and name: the set keeps its shape, its headers and its arithmetic.
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "support/sheet_check.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\u3000'; }

bool IsControl(char16_t unit) {
  return unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029;
}

// The header's view of a class or name, written out the long way: controls to spaces, then trim.
std::u16string HeaderEntry(std::u16string text) {
  for (char16_t& unit : text) {
    if (IsControl(unit)) {
      unit = u' ';
    }
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.pop_back();
  }
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) {
    ++start;
  }
  return text.substr(start);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fault: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessorin::fuzz::FuzzInput input(data, size);
  const std::uint32_t seed = input.Take32();
  const std::u16string classText = input.TakeText(input.Take16());
  const std::u16string nameText = input.TakeText(input.Remaining() / 2);

  tessorin::SeedRandom(seed);
  const tessorin::Worksheets sheets = tessorin::BuildWorksheets(classText, nameText);

  const std::u16string header = u"班级： " + tessorin::FitCell(HeaderEntry(classText), 6) +
                                u"  姓名：" + tessorin::FitCell(HeaderEntry(nameText), 6) +
                                u"   ____月____日  ____分____秒";
  for (const std::string& fault : tessorin::testing::SheetFaults(sheets, header, 1)) {
    Fail(fault);
  }
  if (tessorin::testing::IsWellFormed(classText) && tessorin::testing::IsWellFormed(nameText) &&
      (!tessorin::testing::IsWellFormed(sheets.problemsText) ||
       !tessorin::testing::IsWellFormed(sheets.answersText))) {
    Fail("well-formed input gave ill-formed UTF-16");
  }
  return 0;
}
