// Crafted class lists (crafted_lists.h) read through the desktop's reader: each is refused for
// the right reason, or read right, and none crashes or runs away with time or memory.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qt_text/qt_text.h"
#include "roster/crafted_lists.h"
#include "roster/desktop/roster.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;
using Named = std::pair<QString, QString>;  // class, name
using testing::crafted::CraftedList;
using testing::crafted::CraftedLists;

const QString kDefault = QStringLiteral("四(2)班");

struct CraftedCase {
  const char* file;           // a CraftedLists() name
  std::vector<Named> pupils;  // empty: refused
  Kind refusal = Kind::NoPupils;
  int line = 0;

  friend void PrintTo(const CraftedCase& row, std::ostream* os) { *os << row.file; }
};

CraftedCase Refused(const char* file, Kind kind, int line) { return {file, {}, kind, line}; }

const std::vector<Named> kTwo = {{kDefault, "张三"}, {kDefault, "李四"}};

std::vector<Named> TwoHundred() {
  std::vector<Named> pupils;
  for (const std::u16string& name : testing::crafted::PupilNames(200)) {
    pupils.emplace_back(kDefault, QString::fromStdU16String(name));
  }
  return pupils;
}

const std::vector<CraftedCase>& Cases() {
  static const std::vector<CraftedCase> cases{
      // Bounds: refused by the bound passed, on the line it was passed.
      Refused("xlsx_deep_nesting", Kind::PastLimit, 1),
      Refused("ods_deep_nesting", Kind::PastLimit, 1),
      Refused("ods_comment_rows_repeated", Kind::PastLimit, 20001),
      Refused("xlsx_many_attributes", Kind::PastLimit, 1),
      Refused("xlsx_many_namespaces", Kind::PastLimit, 1),
      Refused("xlsx_empty_cell_flood", Kind::PastLimit, 1),
      Refused("xlsx_oversized_part", Kind::PastLimit, 0),
      Refused("xlsx_ten_thousand_sheets", Kind::PastLimit, 0),
      // Every sheet looked at rereads the one flooded sheet; the record bound ends that, and
      // the first sheet (no header anywhere) is still the list.
      {"xls_empty_record_flood", kTwo},
      // Damaged containers: never the records before the damage.
      {"xls_200_pupils", TwoHundred()},
      Refused("xls_cut_50", Kind::DamagedWorkbook, 0),
      Refused("xls_cut_75", Kind::DamagedWorkbook, 0),
      Refused("xls_cut_90", Kind::DamagedWorkbook, 0),
      Refused("xls_sheet_without_eof", Kind::DamagedWorkbook, 203),  // the sheet's record
      Refused("xls_stream_shorter_than_declared", Kind::DamagedWorkbook, 0),
      Refused("xls_fat_chain_past_end", Kind::DamagedWorkbook, 0),
      {"ods_stored", kTwo},
      Refused("ods_stored_crc_mismatch", Kind::DamagedWorkbook, 0),
      // String tables: a row (.xlsx, .xls cells) or the table's record (SST) is named.
      Refused("xls_labelsst_past_table", Kind::DamagedWorkbook, 3),
      Refused("xls_sst_declares_more_strings", Kind::DamagedWorkbook, 4),
      Refused("xlsx_shared_string_past_table", Kind::DamagedWorkbook, 3),
      // Read wrong by a careless reader.
      {"txt_utf16le_without_mark", kTwo},
      Refused("txt_control_name", Kind::InvisibleName, 4),
      Refused("xls_control_name", Kind::InvisibleName, 3),
      {"xls_orphan_workbook_entry", kTwo},
      Refused("xls_not_a_number_name", Kind::NotANumberCell, 3),
      Refused("xlsx_infinite_name", Kind::NotANumberCell, 3),
      {"csv_semicolons", {{"四(1)班", "张三"}, {"四(3)班", "李四"}}},
      {"ods_covered_cells", kTwo},
      {"ods_table_in_a_cell", kTwo},
      Refused("xlsx_duplicate_cell", Kind::DamagedWorkbook, 2),
      Refused("xls_duplicate_cell", Kind::DamagedWorkbook, 2),
      {"xls_cells_after_substream", kTwo},
      Refused("xlsx_comment_before_column_a", Kind::DamagedWorkbook, 2),
      // Refused by a too strict reader.
      {"xlsx_target_dot", kTwo},
      {"xlsx_target_dot_dot", kTwo},
      {"xlsx_target_absolute", kTwo},
      {"xls_stream_upper_case", kTwo},
      {"xls_stream_lower_case", kTwo},
      {"xlsx_utf16_parts", kTwo},
      {"ods_utf16_content", kTwo},
      Refused("txt_gb18030_lone_byte", Kind::NotText, 3),
      // A second byte-order mark is as invisible as the first: the header is still 姓名.
      {"csv_two_byte_order_marks", {{"四(1)班", "张三"}}},
      {"txt_zero_width_space_in_name", {{kDefault, QString::fromStdU16String(u"张\u200B三")}, {kDefault, "李四"}}},
  };
  return cases;
}

const CraftedList* Find(const char* name) {
  const auto& lists = CraftedLists();
  const auto found = std::find_if(lists.begin(), lists.end(),
                                  [&](const CraftedList& list) { return std::string(list.name) == name; });
  return found == lists.end() ? nullptr : &*found;
}

class CraftedListTest : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedListTest, IsReadRightOrRefusedForItsFault) {
  const CraftedCase& c = GetParam();
  const CraftedList* list = Find(c.file);
  ASSERT_NE(list, nullptr) << c.file;
  const QString path = QString::fromLatin1(list->name) + u'.' + QString::fromLatin1(list->suffix);
  Roster roster;
  RosterError error;
  const bool read = ReadRosterBytes(list->make(), path, kDefault, roster, error);
  std::vector<Named> named;
  for (const Pupil& pupil : roster.pupils) {
    named.emplace_back(pupil.classText, pupil.nameText);
  }
  if (!c.pupils.empty()) {
    EXPECT_TRUE(read) << EnglishText(error).toStdString();
    EXPECT_EQ(named, c.pupils);
    return;
  }
  EXPECT_FALSE(read) << named.size() << " pupils read";
  EXPECT_TRUE(named.empty());
  EXPECT_EQ(error.kind, c.refusal) << EnglishText(error).toStdString();
  EXPECT_EQ(error.line, c.line) << EnglishText(error).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Crafted, CraftedListTest, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.file); });

// Every file write_crafted_lists writes for the web edition is checked here, once.
TEST(CraftedLists, EachHasOneCase) {
  std::multiset<std::string> cased;
  for (const CraftedCase& c : Cases()) cased.insert(c.file);
  std::multiset<std::string> made;
  for (const CraftedList& list : CraftedLists()) made.insert(list.name);
  EXPECT_EQ(cased, made);
}

}  // namespace
}  // namespace tessorin::roster
