// Many builds in one process: memory stays flat and every set stays sound.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/resident_memory.h"
#include "support/sheet_check.h"
#include "worksheet/random_draws.h"
#include "worksheet/worksheet_layout.h"

namespace tessorin {
namespace {

struct Input {
  std::u16string classText;
  std::u16string nameText;
  std::u16string header;
};

TEST(Soak, TenThousandBuildsKeepMemoryFlatAndEverySetSound) {
  // Three inputs cycle. A 5000-unit name cuts to six x. The third trims a leading ideographic
  // space and turns a surrogate pair at the cut into a space.
  const std::array<Input, 3> inputs = {
      Input{u"四(2)班", u"学生甲",
            u"班级： 四(2)班   姓名：学生甲      ____月____日  ____分____秒"},
      Input{u"", std::u16string(5000, u'x'),
            u"班级：         姓名：xxxxxx   ____月____日  ____分____秒"},
      Input{u"\u3000abcde\U00020BB7", u" 甲 ",
            u"班级： abcde   姓名：甲        ____月____日  ____分____秒"}};
  SeedRandom(77);
  std::u16string previous;
  std::size_t before = 0;
  for (int build = 0; build < 10100; ++build) {
    // Memory is sampled at build 100, after warm-up, so 10100 builds leave 10000 measured ones.
    if (build == 100) {
      before = testing::ResidentBytes();  // after warm-up
    }
    const Input& input = inputs[static_cast<std::size_t>(build) % inputs.size()];
    Worksheets sheets = BuildWorksheets(input.classText, input.nameText);
    const auto faults = testing::SheetFaults(sheets, input.header, 1);
    ASSERT_TRUE(faults.empty()) << "build " << build << ": " << faults.front();
    // Consecutive builds draw on from the same engine, so a repeat of the previous set counts as a
    // fault.
    ASSERT_NE(sheets.problemsText, previous) << "build " << build << " repeats the one before";
    previous = std::move(sheets.problemsText);
  }
  const std::size_t after = testing::ResidentBytes();
  RecordProperty("resident_bytes_after_warm_up", std::to_string(before));
  RecordProperty("resident_bytes_after_10000_builds", std::to_string(after));
  // Under AddressSanitizer the resident size is only recorded, not compared.
  if (!testing::kAddressSanitizer) {
    EXPECT_LT(after, before + testing::kFlatMemory)
        << "resident size grew from " << before << " to " << after << " bytes";
  }
}

}  // namespace
}  // namespace tessorin
