// Any text and widths 0 to 64: exactly `width` units, spaces trimmed, no surrogate pair split.
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "support/sheet_text.h"
#include "worksheet/worksheet_layout.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessorin::fuzz::FuzzInput input(data, size);
  const auto width = static_cast<std::int16_t>(input.Take16() % 65);
  const std::u16string text = input.TakeText(input.Remaining() / 2);

  const std::u16string cell = tessorin::FitCell(text, width);
  if (cell.size() != static_cast<std::size_t>(width)) {
    Fail("cell is not exactly its width");
  }
  const std::size_t first = text.find_first_not_of(u' ');
  const std::u16string trimmed = first == std::u16string::npos
                                     ? u""
                                     : text.substr(first, text.find_last_not_of(u' ') + 1 - first);
  const std::size_t cut = std::min(trimmed.size(), cell.size());
  const bool splitsPair =
      cut > 0 && cut < trimmed.size() && IsHigh(trimmed[cut - 1]) && IsLow(trimmed[cut]);
  const std::size_t kept = splitsPair ? cut - 1 : cut;
  if (cell.compare(0, kept, trimmed, 0, kept) != 0) {
    Fail("cell does not start with the trimmed text");
  }
  if (cell.find_first_not_of(u' ', kept) != std::u16string::npos) {
    Fail("cell is not filled with spaces after the text");
  }
  if (tessorin::testing::IsWellFormed(text) && !tessorin::testing::IsWellFormed(cell)) {
    Fail("well-formed text gave an ill-formed cell");
  }
  return 0;
}
