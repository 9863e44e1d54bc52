// Class lists as teachers keep them, made here in each format and encoding and read back.
#include "roster/roster.h"

#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QStringEncoder>
#include <ostream>
#include <utility>

#include "roster/pupil_file_name.h"

namespace tessorin::roster {
namespace {

using Kind = RosterError::Kind;
using Named = std::pair<QString, QString>;  // class, name

QByteArray Encoded(const char* encoding, const QString& text, bool mark = false) {
  QStringEncoder encoder(encoding,
                         mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
  return encoder(text);
}

QByteArray Utf16(QStringConverter::Encoding order, const QString& text) {
  QStringEncoder encoder(order, QStringEncoder::Flag::WriteBom);
  return encoder(text);
}

// A workbook as a spreadsheet program saves one: parts in a zip archive.
QByteArray Workbook(const std::vector<std::pair<QString, QByteArray>>& parts) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QuaZip zip(&buffer);
  EXPECT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& [name, content] : parts) {
    QuaZipFile part(&zip);
    EXPECT_TRUE(part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
    part.write(content);
    part.close();
  }
  zip.close();
  return bytes;
}

// Its first sheet is "other.xml", so the workbook's own list must be followed; cells of every
// kind: shared strings (one with a phonetic guide), an inline string, numbers, a gap.
QByteArray ClassWorkbook() {
  return Workbook({
      {"xl/workbook.xml",
       R"(<workbook xmlns:r="r"><sheets><sheet name="名单" sheetId="2" r:id="rId7"/>)"
       R"(<sheet name="旧" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
       R"(<Relationship Id="rId7" Target="worksheets/other.xml"/></Relationships>)"},
      {"xl/sharedStrings.xml",
       R"(<sst><si><t>学号</t></si><si><t>姓名</t></si><si><t>班级</t></si>)"
       R"(<si><r><t>欧阳</t></r><r><t>娜娜</t></r><rPh><t>ōuyáng</t></rPh></si>)"
       R"(<si><t>四(1)班</t></si></sst>)"},
      {"xl/worksheets/sheet1.xml", R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr">)"
                                   R"(<is><t>不是这张</t></is></c></row></sheetData></worksheet>)"},
      {"xl/worksheets/other.xml",
       R"(<worksheet><sheetData>)"
       R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
       R"(<c r="D1" t="s"><v>2</v></c></row>)"
       R"(<row r="2"><c r="A2"><v>20230101</v></c><c r="B2" t="s"><v>3</v></c>)"
       R"(<c r="D2" t="s"><v>4</v></c></row>)"
       R"(<row r="4"><c r="A4"><v>20230102</v></c><c r="B4" t="inlineStr"><is><t>张三</t></is></c>)"
       R"(</row></sheetData></worksheet>)"},
  });
}

struct ListCase {
  const char* name;
  QByteArray bytes;
  QString path;
  std::vector<Named> pupils;  // empty: refused
  Kind refusal = Kind::NoPupils;
  int line = 0;

  friend void PrintTo(const ListCase& row, std::ostream* os) { *os << row.name; }
};

class ReadRosterTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadRosterTest, GivesThePupilsOrTheReason) {
  const ListCase& c = GetParam();
  std::vector<Pupil> pupils;
  RosterError error;
  const bool read = ReadRosterBytes(c.bytes, c.path, QStringLiteral("四(2)班"), pupils, error);
  std::vector<Named> named;
  for (const Pupil& pupil : pupils) {
    named.emplace_back(pupil.classText, pupil.nameText);
  }
  if (!c.pupils.empty()) {
    EXPECT_TRUE(read) << EnglishText(error).toStdString();
    EXPECT_EQ(named, c.pupils);
    return;
  }
  EXPECT_FALSE(read);
  EXPECT_TRUE(pupils.empty());
  EXPECT_EQ(error.kind, c.refusal) << EnglishText(error).toStdString();
  EXPECT_EQ(error.line, c.line) << EnglishText(error).toStdString();
  EXPECT_TRUE(EnglishText(error).startsWith(c.path)) << EnglishText(error).toStdString();
  EXPECT_FALSE(EnglishText(error).contains(u'\n'));
  EXPECT_FALSE(ChineseText(error).isEmpty());
}

const QString kDefault = QStringLiteral("四(2)班");

INSTANTIATE_TEST_SUITE_P(
    Lists, ReadRosterTest,
    ::testing::Values(
        ListCase{"PlainNames",
                 "学生甲\n学生乙\n",
                 "a.txt",
                 {{kDefault, "学生甲"}, {kDefault, "学生乙"}}},
        ListCase{"ClassTabNameCommentsAndEveryLineEnd",
                 "# 四年级\n  # 注释\n学生甲\n\n四(3)班\t学生乙\r\n \u3000学生丙  \r学生丁",
                 "a.txt",
                 {{kDefault, "学生甲"},
                  {"四(3)班", "学生乙"},
                  {kDefault, "学生丙"},
                  {kDefault, "学生丁"}}},
        ListCase{"Utf8WithMark", "\xEF\xBB\xBF学生甲\n", "a.txt", {{kDefault, "学生甲"}}},
        ListCase{"Utf16LeTsvWithHeader",
                 Utf16(QStringConverter::Utf16LE,
                       "学号\t姓名\t班级\r\n1\t张三\t四(1)班\r\n2\t李四\t\r\n"),
                 "a.tsv",
                 {{"四(1)班", "张三"}, {"", "李四"}}},
        ListCase{"Utf16BeOneColumnWithHeader",
                 Utf16(QStringConverter::Utf16BE, "姓名\n李四\n"),
                 "a.txt",
                 {{kDefault, "李四"}}},
        ListCase{
            "Gb18030CsvWithHeader",
            Encoded("GB18030", "学号,姓名,性别\r\n20230101,张三,男\r\n20230102,欧阳娜娜,女\r\n"),
            "名单.csv",
            {{kDefault, "张三"}, {kDefault, "欧阳娜娜"}}},
        ListCase{"NumberedTwoColumnCsv",
                 "1,张三\n2,李四\n",
                 "a.csv",
                 {{kDefault, "张三"}, {kDefault, "李四"}}},
        ListCase{"NumbersOnTheRight",
                 "张三,20230101\n李四,20230102\n",
                 "a.txt",
                 {{kDefault, "张三"}, {kDefault, "李四"}}},
        ListCase{"QuotedCsvFields",
                 "姓名,备注\n\"欧阳,娜娜\",\"说\"\"好\"\"\"\n\"多\n行\",x\n,,\n",
                 "a.csv",
                 {{kDefault, "欧阳,娜娜"}, {kDefault, "多\n行"}}},
        ListCase{"EnglishHeaderAnyCase", "Class,NAME,,\n4A,Ann,,\n", "a.csv", {{"4A", "Ann"}}},
        ListCase{
            "SameNameTwice", "张三\n张三\n", "a.txt", {{kDefault, "张三"}, {kDefault, "张三"}}},
        ListCase{
            "Workbook", ClassWorkbook(), "class.xlsx", {{"四(1)班", "欧阳娜娜"}, {"", "张三"}}},
        ListCase{"ThreeColumnsWithoutHeader", "a,b,c\n", "a.csv", {}, Kind::NeedsHeader, 1},
        ListCase{"HeaderWithoutNameColumn",
                 "# 注\n班级,学号\n四(1)班,1\n",
                 "a.csv",
                 {},
                 Kind::NoNameColumn,
                 2},
        ListCase{"NamesOfOnlyDigits", "甲\n12345\n", "a.txt", {}, Kind::DigitsOnlyName, 2},
        ListCase{"TwoColumnsOfNumbers", "1,2\n", "a.csv", {}, Kind::DigitsOnlyName, 1},
        ListCase{"EmptyName", "甲\n四(2)班\t  \n", "a.txt", {}, Kind::EmptyName, 2},
        ListCase{"QuoteNeverClosed", "甲\n\"乙,\n丙\n", "a.csv", {}, Kind::UnclosedQuote, 2},
        ListCase{"NoEncodingFits", "甲\n乙\n\xff\xfe\xff\n", "a.txt", {}, Kind::NotText, 3},
        ListCase{"OnlyComments", "# 只有注释\n\n", "a.txt", {}, Kind::NoPupils, 0},
        ListCase{"NotAWorkbook", "PK\x03\x04 broken", "a.xlsx", {}, Kind::BadWorkbook, 0},
        ListCase{"TooManyPupils",
                 QByteArray("甲\n").repeated(10001),
                 "a.txt",
                 {},
                 Kind::TooManyPupils,
                 10001},
        ListCase{"TooLarge", QByteArray(10 * 1024 * 1024 + 1, 'a'), "a.txt", {}, Kind::TooLarge, 0},
        // Mostly zeros, so it packs small: refused before anything is unpacked.
        ListCase{"WorkbookUnpackingTooFar",
                 Workbook({{"xl/workbook.xml", "<workbook/>"},
                           {"xl/worksheets/sheet1.xml", QByteArray(51 * 1024 * 1024, ' ')}}),
                 "a.xlsx",
                 {},
                 Kind::TooLarge,
                 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReadRoster, NamesAMissingFile) {
  std::vector<Pupil> pupils;
  RosterError error;
  EXPECT_FALSE(ReadRoster(QStringLiteral("/nonexistent/名单.txt"), kDefault, pupils, error));
  EXPECT_EQ(error.kind, Kind::CannotRead);
  EXPECT_TRUE(EnglishText(error).contains(QStringLiteral("/nonexistent/名单.txt")));
}

TEST(PupilFileName, KeepsPupilsOfOneNameApartAndEveryFileInsideItsFolder) {
  EXPECT_NE(PupilFileName(1, 2, QStringLiteral("张三")),
            PupilFileName(2, 2, QStringLiteral("张三")));
  EXPECT_EQ(PupilFileName(7, 120, QStringLiteral("../x")), QStringLiteral("007-_x.pdf"));
  EXPECT_EQ(SafeFileName(QStringLiteral("a/b\\c:d\u0001.")), QStringLiteral("a_b_c_d_"));
  EXPECT_EQ(SafeFileName(QStringLiteral("...")), QStringLiteral("_"));
}

}  // namespace
}  // namespace tessorin::roster
