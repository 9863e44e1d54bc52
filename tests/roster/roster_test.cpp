// Class lists as schools keep them, made here in each format and encoding and read back; then
// the crafted files a list must never be fooled, crashed or exhausted by.
#include "roster/desktop/roster.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>
#include <utility>

#include "qt_text/qt_text.h"
#include "roster/desktop/pupil_file_name.h"
#include "roster/roster_files.h"
#include "roster/rules/column_words.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;
using Named = std::pair<QString, QString>;  // class, name
using testing::Table;

// Tests reading a class roster: each ListCase hands raw bytes and a path to ReadRosterBytes, with
// kDefault as the class for every pupil whose row names none. A row that expects pupils compares
// the (class, name) pairs and the roster's skipped lines and sheet name, and, when given, each
// pupil's line. A row that expects a refusal checks the error kind, the line it names, and that
// the English and Chinese messages both start with the path and hold no line break. The
// parameterised suites group rows by text layout, encoding, workbook format, choice of sheet,
// spreadsheet record kinds and hostile files, with the bytes built by helpers in the testing
// namespace. Plain tests cover long .xls string tables, header and column words, reading from
// disk, message wording and escaping, and pupil file names.
const QString kDefault = QStringLiteral("四(2)班");

// The usual school workbook: a title over the columns, then 学号 姓名 性别.
const Table kSchoolSheet = {
    {"四年级(2)班学生名单", "", ""},
    {"学号", "姓名", "性别"},
    {"202301", "张三", "男"},
    {"202302", "欧阳娜娜", "女"},
};
// What reading kSchoolSheet must give: the title row is skipped, the 学号 and 性别 columns are
// dropped, and with no class column both pupils take kDefault.
const std::vector<Named> kSchoolPupils = {{kDefault, "张三"}, {kDefault, "欧阳娜娜"}};

// One row of a parameterised suite. An empty pupils list marks a row that must be refused. Such a
// row is then judged by refusal and line, and a row that expects pupils is judged by skipped,
// sheet and lines.
struct ListCase {
  const char* name;
  QByteArray bytes;
  QString path;
  std::vector<Named> pupils;  // empty: refused
  // Rows that expect pupils still pass a kind here, most often this default, only to reach the
  // fields after it; those rows never read it.
  Kind refusal = Kind::NoPupils;
  // The line the refusal names, counted from 1; 0 where the whole file is refused, as for
  // TooLarge, NotAWorkbook or MissingPart.
  int line = 0;
  // Lines passed over as titles, counted from 1. Three text lines above a header give {1, 2}. A
  // workbook with one title row gives {1}. An empty list requires that nothing was skipped.
  std::vector<int> skipped = {};
  QString sheet = {};  // the sheet read, when not the first
  std::vector<int> lines = {};  // the pupils' lines, when they are checked

  // Makes gtest print only the case name when a row fails, rather than dumping its bytes.
  friend void PrintTo(const ListCase& row, std::ostream* os) { *os << row.name; }
};

class ReadRosterTest : public ::testing::TestWithParam<ListCase> {};

// One body serves every suite. The expected pupils list alone decides whether the row is checked
// as a read list or as a refusal.
TEST_P(ReadRosterTest, GivesThePupilsOrOneLineOfWhy) {
  const ListCase& c = GetParam();
  Roster roster;
  RosterError error;
  // No file is opened here: the path is used only for its name. Suffix and content both count.
  // Text under .xls is refused as NotAWorkbook, XML under .txt as UnsupportedFormat, and a .et
  // workbook is read as .xls.
  const bool read = ReadRosterBytes(c.bytes, c.path, kDefault, roster, error);
  std::vector<Named> named;
  // Flattening to pairs lets a mismatch print the whole list at once.
  for (const Pupil& pupil : roster.pupils) {
    named.emplace_back(pupil.classText, pupil.nameText);
  }
  if (!c.pupils.empty()) {
    // On failure the reader's own English message is printed, which names the cause.
    EXPECT_TRUE(read) << EnglishText(error).toStdString();
    EXPECT_EQ(named, c.pupils);
    // Compared even when the row leaves them empty. For such a row, no line may have been skipped
    // and the sheet name must be empty, which is what reading the first sheet leaves.
    EXPECT_EQ(roster.skippedLines, c.skipped);
    EXPECT_EQ(roster.sheetName, c.sheet);
    if (!c.lines.empty()) {
      std::vector<int> lines;
      for (const Pupil& pupil : roster.pupils) {
        lines.push_back(pupil.line);
      }
      EXPECT_EQ(lines, c.lines);
    }
    return;
  }
  // A refused file must leave no pupils behind in the roster, not even those read before the bad
  // line.
  EXPECT_FALSE(read);
  EXPECT_TRUE(roster.pupils.empty());
  EXPECT_EQ(error.kind, c.refusal) << EnglishText(error).toStdString();
  EXPECT_EQ(error.line, c.line) << EnglishText(error).toStdString();
  // Both languages are held to the same form: the path first, then one line, with no CR or LF
  // anywhere.
  for (const QString& text : {EnglishText(error), ChineseText(error)}) {
    EXPECT_TRUE(text.startsWith(c.path)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\n') || text.contains(u'\r')) << text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadRosterTest,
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
        ListCase{"CommaInATextListIsPartOfTheName",
                 "Smith, John\n张三,20230101\n",
                 "a.txt",
                 {{kDefault, "Smith, John"}, {kDefault, "张三,20230101"}}},
        ListCase{"HeaderWordsWithSpacesInside",
                 "学号\t姓　名\t性别\n1\t张三\t男\n",
                 "a.txt",
                 {{kDefault, "张三"}}},
        ListCase{"HeaderWithAnAsciiSpace", "姓 名\n张三\n", "a.txt", {{kDefault, "张三"}}},
        ListCase{"EveryNameWord",
                 "名字,学生姓名\n张三,x\n",
                 "a.csv",
                 {{kDefault, "张三"}}},  // the first name column counts
        ListCase{"StudentAsNameWordAndBanAsClassWord",
                 "班,学生\n四(1)班,张三\n",
                 "a.csv",
                 {{"四(1)班", "张三"}}},
        ListCase{"ClassWordsBanbieAndEnglish",
                 "班别\tName\n四(1)班\tAnn\n",
                 "a.tsv",
                 {{"四(1)班", "Ann"}}},
        ListCase{"EnglishHeaderAnyCase", "Class,NAME,,\n4A,Ann,,\n", "a.csv", {{"4A", "Ann"}}},
        ListCase{"TitleRowsAboveTheHeader",
                 "四年级(2)班学生名单\n2023 学年\n序号\t姓名\t编号\n1\t张三\t9\n",
                 "a.txt",
                 {{kDefault, "张三"}},
                 Kind::NoPupils,
                 0,
                 {1, 2}},
        ListCase{"NameAndGenderWithoutHeader",
                 "张三\t男\n李四\t女\n王五\tM\n",
                 "a.txt",
                 {{kDefault, "张三"}, {kDefault, "李四"}, {kDefault, "王五"}}},
        ListCase{"NumberNameGenderWithoutHeader",
                 "1,张三,男\n2,李四,女\n",
                 "a.csv",
                 {{kDefault, "张三"}, {kDefault, "李四"}}},
        ListCase{"BlankCellsInANumberColumn",
                 "1,张三\n,李四\n3,王五\n",
                 "a.csv",
                 {{kDefault, "张三"}, {kDefault, "李四"}, {kDefault, "王五"}}},
        ListCase{"NumbersOnTheRight",
                 "张三\t20230101\n李四\t20230102\n",
                 "a.tsv",
                 {{kDefault, "张三"}, {kDefault, "李四"}}},
        ListCase{"QuotedCsvFields",
                 "姓名,备注\n\"欧阳,娜娜\",\"说\"\"好\"\"\"\n\"多\n行\",x\n,,\n",
                 "a.csv",
                 {{kDefault, "欧阳,娜娜"}, {kDefault, "多\n行"}}},
        ListCase{
            "SameNameTwice", "张三\n张三\n", "a.txt", {{kDefault, "张三"}, {kDefault, "张三"}}},
        ListCase{"EmptyClassCellUnderAClassHeader",
                 "姓名\t班级\n张三\t四(1)班\n李四\t\n",
                 "a.tsv",
                 {{"四(1)班", "张三"}, {"", "李四"}}},
        ListCase{"ThreeTextColumnsWithoutHeader", "a,b,c\n", "a.csv", {}, Kind::NeedsHeader, 1},
        ListCase{"OnlyNumbersWithoutHeader", "1,2\n", "a.csv", {}, Kind::NeedsHeader, 1},
        ListCase{"TooWideWithoutHeader",
                 "张三\t1\t1\t1\t1\t1\t1\t1\t1\n",
                 "a.txt",
                 {},
                 Kind::NeedsHeader,
                 1},
        ListCase{"HeaderWithoutNameColumn",
                 "# 注\n班级,学号\n四(1)班,1\n",
                 "a.csv",
                 {},
                 Kind::NoNameColumn,
                 2},
        ListCase{"PinyinColumnBeforeTheNames",
                 "学号,姓名（拼音）,姓名\n1,Zhang San,张三\n2,Li Si,李四\n",
                 "a.csv",
                 {{kDefault, "张三"}, {kDefault, "李四"}}},
        ListCase{"HalfWidthPinyinColumnAfterTheNames",
                 "班级\t姓名\t姓名 (拼音)\n四(1)班\t张三\tZhang San\n",
                 "a.tsv",
                 {{"四(1)班", "张三"}}},
        ListCase{"PinyinColumnWithoutTheNames",
                 "学号,姓名（拼音）\n1,Zhang San\n",
                 "a.csv",
                 {},
                 Kind::NoNameColumn,
                 1},
        ListCase{"PinyinHeaderAloneIsNoListOfNames",
                 "# 四(1)班\n姓名(拼音)\nZhang San\nLi Si\n",
                 "a.txt",
                 {},
                 Kind::NoNameColumn,
                 2},
        ListCase{"NamesOfOnlyDigits", "甲\n12345\n", "a.txt", {}, Kind::DigitsOnlyName, 2},
        ListCase{"EmptyName", "甲\n四(2)班\t  \n", "a.txt", {}, Kind::EmptyName, 2},
        ListCase{
            "NameTooLong", "甲\n" + QByteArray(101, 'x') + "\n", "a.txt", {}, Kind::NameTooLong, 2},
        ListCase{"ClassTooLong",
                 "班级,姓名\n" + QByteArray(200, 'x') + ",甲\n",
                 "a.csv",
                 {},
                 Kind::ClassTooLong,
                 2},
        ListCase{"QuoteNeverClosed", "甲\n\"乙,\n丙\n", "a.csv", {}, Kind::UnclosedQuote, 2},
        ListCase{"OnlyComments", "# 只有注释\n\n", "a.txt", {}, Kind::NoPupils, 0},
        ListCase{"TooManyPupils",
                 QByteArray("甲\n").repeated(10001),
                 "a.txt",
                 {},
                 Kind::TooManyPupils,
                 10001},
        ListCase{
            "TooLarge", QByteArray(10 * 1024 * 1024 + 1, 'a'), "a.txt", {}, Kind::TooLarge, 0}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadRosterTest,
    ::testing::Values(
        ListCase{"Utf8WithMark", "\xEF\xBB\xBF学生甲\n", "a.txt", {{kDefault, "学生甲"}}},
        ListCase{"Utf16LeWithMark",
                 testing::Utf16(QStringConverter::Utf16LE, "学号\t姓名\r\n1\t张三\r\n"),
                 "a.tsv",
                 {{kDefault, "张三"}}},
        ListCase{"Utf16BeWithMark",
                 testing::Utf16(QStringConverter::Utf16BE, "李四\n"),
                 "a.txt",
                 {{kDefault, "李四"}}},
        ListCase{"Gb18030Csv",
                 testing::Encoded("GB18030",
                                  "学号,姓名,性别\r\n20230101,张三,男\r\n20230102,欧阳娜娜,女\r\n"),
                 "名单.csv",
                 {{kDefault, "张三"}, {kDefault, "欧阳娜娜"}}},
        ListCase{"Utf8WithOneBrokenSequenceIsNotGb18030",
                 "张三\n李四\n王\xC0\xAF五\n赵六\n",
                 "a.txt",
                 {},
                 Kind::NotText,
                 3},
        ListCase{"NoEncodingFits", "甲\n乙\n\xff\xfe\xff\n", "a.txt", {}, Kind::NotText, 3},
        // Of two broken lines, the first is named: the one to mend first.
        ListCase{"Utf8TwoBrokenLinesNameTheFirst",
                 "甲\n乙\xff\n丙\n丁\xff\n",
                 "a.txt",
                 {},
                 Kind::NotText,
                 2},
        ListCase{
            "Utf16LoneSurrogate",
            testing::Utf16(QStringConverter::Utf16LE, "张三\n") + QByteArray("\x00\xD8\x0A\x00", 4),
            "a.txt",
            {},
            Kind::BrokenUtf16,
            2},
        ListCase{"Utf16TwoLoneSurrogatesNameTheFirst",
                 testing::Utf16(QStringConverter::Utf16LE, "张三\n") +
                     QByteArray("\x00\xD8\x0A\x00", 4) +
                     testing::Utf16(QStringConverter::Utf16LE, "李四\n").mid(2) +
                     QByteArray("\x00\xDC\x0A\x00", 4),
                 "a.txt",
                 {},
                 Kind::BrokenUtf16,
                 2},
        ListCase{"Utf16OddByte",
                 testing::Utf16(QStringConverter::Utf16LE, "张三\n李四") + "x",
                 "a.txt",
                 {},
                 Kind::BrokenUtf16,
                 2}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Workbooks, ReadRosterTest,
    ::testing::Values(
        ListCase{"XlsxWithTitleRow",
                 testing::Xlsx(kSchoolSheet),
                 "名单.xlsx",
                 kSchoolPupils,
                 Kind::NoPupils,
                 0,
                 {1}},
        ListCase{"OdsWithTitleRow",
                 testing::Ods(kSchoolSheet),
                 "名单.ods",
                 kSchoolPupils,
                 Kind::NoPupils,
                 0,
                 {1}},
        ListCase{"XlsWithTitleRow",
                 testing::Xls(kSchoolSheet),
                 "名单.xls",
                 kSchoolPupils,
                 Kind::NoPupils,
                 0,
                 {1}},
        ListCase{"EtIsReadAsXls",
                 testing::Xls(kSchoolSheet),
                 "名单.et",
                 kSchoolPupils,
                 Kind::NoPupils,
                 0,
                 {1}},
        ListCase{"XlsxPinyinBesideTheNames",
                 testing::Xlsx({{"姓名（拼音）", "姓名", "性别"}, {"Ouyang Nana", "欧阳娜娜", "女"}}),
                 "a.xlsx",
                 {{kDefault, "欧阳娜娜"}}},
        ListCase{"XlsxTwoColumnsWithTitle",
                 testing::Xlsx({{"四年级(2)班学生名单"}, {"学号", "姓名"}, {"202301", "张三"}}),
                 "a.xlsx",
                 {{kDefault, "张三"}},
                 Kind::NoPupils,
                 0,
                 {1}},
        ListCase{"XlsxInlineStringsAndPhoneticGuides",
                 testing::XlsxWithSheet(
                     R"(<row r="1"><c r="B1" t="inlineStr"><is><t>姓名</t></is></c></row>)"
                     R"(<row r="3"><c r="B3" t="s"><v>0</v></c></row>)",
                     R"(<si><r><t>欧阳</t></r><r><t>娜娜</t></r><rPh><t>ōuyáng</t></rPh></si>)"),
                 "a.xlsx",
                 {{kDefault, "欧阳娜娜"}}},
        ListCase{"OdsSpacesAndParagraphs",
                 testing::Ods({{"姓名"}, {"Ann  Lee"}}),
                 "a.ods",
                 {{kDefault, "Ann  Lee"}}},
        ListCase{"NotAWorkbook", "PK\x03\x04 broken", "a.xlsx", {}, Kind::NotAWorkbook, 0},
        ListCase{"XlsSuffixOnText", "张三\n", "a.xls", {}, Kind::NotAWorkbook, 0},
        ListCase{"Numbers",
                 testing::Zipped({{"Index/Document.iwa", "x"}}),
                 "a.numbers",
                 {},
                 Kind::UnsupportedFormat,
                 0},
        ListCase{"FlatXmlWorkbook",
                 "<?xml version=\"1.0\"?>\n<office:document/>",
                 "a.fods",
                 {},
                 Kind::UnsupportedFormat,
                 0},
        ListCase{"XmlUnderAnotherName",
                 "<?xml version=\"1.0\"?>\n<Workbook/>",
                 "a.txt",
                 {},
                 Kind::UnsupportedFormat,
                 0},
        ListCase{"ZipOfSomethingElse",
                 testing::Zipped({{"word/document.xml", "<w/>"}}),
                 "a.xlsx",
                 {},
                 Kind::MissingPart,
                 0},
        ListCase{"UndeclaredEntityMidSheet",
                 testing::XlsxWithSheet(
                     R"(<row r="1"><c t="inlineStr"><is><t>姓名</t></is></c></row>)"
                     R"(<row r="2"><c t="inlineStr"><is><t>张三</t></is></c></row>)"
                     R"(<row r="3"><c t="inlineStr"><is><t>李&nbsp;四</t></is></c></row>)"),
                 "a.xlsx",
                 {},
                 Kind::BrokenXml,
                 1},
        ListCase{
            "HalfWrittenSheet",
            testing::Zipped(
                {{"xl/workbook.xml", "<workbook/>"},
                 {"xl/worksheets/sheet1.xml",
                  R"(<worksheet><sheetData><row r="1"><c t="inlineStr"><is><t>张三</t></is></c></row>)"}}),
            "a.xlsx",
            {},
            Kind::BrokenXml,
            1},
        ListCase{"ColumnPastXfd",
                 testing::XlsxWithSheet(
                     R"(<row r="1"><c r="ZZZZZZZ1" t="inlineStr"><is><t>张三</t></is></c></row>)"),
                 "a.xlsx",
                 {},
                 Kind::BadCellReference,
                 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Expected pupils for hostile::FarColumns(rows): names 学生2 through 学生rows. FarColumns(300) gives
// 299 pairs, each in kDefault.
std::vector<Named> FarColumnPupils(int rows) {
  std::vector<Named> pupils;
  for (int r = 2; r <= rows; ++r) {
    pupils.emplace_back(kDefault, QStringLiteral("学生%1").arg(r));
  }
  return pupils;
}

// A notes sheet before the list, as school systems export them: the sheet with the header is
// the list. Without any header, the first sheet is.
const testing::Sheets kNotesFirst = {
    {QStringLiteral("说明"), {{"说明：本表由教务系统导出，请勿修改格式"}, {"填表人：李老师"}}},
    {QStringLiteral("四(2)班"), kSchoolSheet},
};
// Neither sheet has a header, so only the first sheet is read: 张三 and 李四, without 王五 from the
// second sheet.
const testing::Sheets kNoHeaderAnywhere = {
    {QStringLiteral("一"), {{"张三"}, {"李四"}}},
    {QStringLiteral("二"), {{"王五"}}},
};

INSTANTIATE_TEST_SUITE_P(
    Sheets, ReadRosterTest,
    ::testing::Values(ListCase{"XlsxNotesSheetFirst",
                               testing::XlsxBook(kNotesFirst),
                               "a.xlsx",
                               kSchoolPupils,
                               Kind::NoPupils,
                               0,
                               {1},
                               QStringLiteral("四(2)班")},
                      ListCase{"OdsNotesSheetFirst",
                               testing::OdsOf(testing::OdsBookContent(kNotesFirst)),
                               "a.ods",
                               kSchoolPupils,
                               Kind::NoPupils,
                               0,
                               {1},
                               QStringLiteral("四(2)班")},
                      ListCase{"XlsNotesSheetFirst",
                               testing::XlsBook(kNotesFirst),
                               "a.xls",
                               kSchoolPupils,
                               Kind::NoPupils,
                               0,
                               {1},
                               QStringLiteral("四(2)班")},
                      ListCase{"XlsxNoHeaderAnywhere",
                               testing::XlsxBook(kNoHeaderAnywhere),
                               "a.xlsx",
                               {{kDefault, "张三"}, {kDefault, "李四"}}},
                      ListCase{"OdsNoHeaderAnywhere",
                               testing::OdsOf(testing::OdsBookContent(kNoHeaderAnywhere)),
                               "a.ods",
                               {{kDefault, "张三"}, {kDefault, "李四"}}},
                      ListCase{"XlsNoHeaderAnywhere",
                               testing::XlsBook(kNoHeaderAnywhere),
                               "a.xls",
                               {{kDefault, "张三"}, {kDefault, "李四"}}}),
    [](const auto& row) { return std::string(row.param.name); });

using testing::XlsAs;
using testing::XlsCell;

// Classes as numbers in every record an .xls keeps one in: RK numbers of all four kinds (whole
// or a double's top, as it is or in hundredths), a negative one, two MULRKs of mixed kinds, a
// NUMBER and a formula's number.
const std::vector<XlsCell> kNumberClasses = {
    {0, 0, u"学号"},
    {0, 1, u"班级"},
    {0, 2, u"姓名"},
    {1, 0, 1.0, XlsAs::RkInteger},
    {1, 1, 401.0, XlsAs::RkInteger},
    {1, 2, u"张三"},
    {2, 0, 2.0, XlsAs::RkInteger100},
    {2, 1, 4.02, XlsAs::RkInteger100},
    {2, 2, u"李四"},
    {3, 0, 3.0, XlsAs::RkFloat},
    {3, 1, 4.5, XlsAs::RkFloat},
    {3, 2, u"王五"},
    {4, 0, 4.0, XlsAs::RkFloat100},
    {4, 1, 4.03, XlsAs::RkFloat100},
    {4, 2, u"赵六"},
    {5, 0, 5.0, XlsAs::RkInteger},
    {5, 1, -12.0, XlsAs::RkInteger},
    {5, 2, u"钱七"},
    {6, 0, 6.0, XlsAs::RkInteger},
    {6, 1, 4.06, XlsAs::RkInteger100, true},
    {6, 2, u"孙八"},
    {7, 0, 7.0, XlsAs::RkFloat100},
    {7, 1, 4.25, XlsAs::RkFloat, true},
    {7, 2, u"周九"},
    {8, 0, 8.0},
    {8, 1, 4.07},
    {8, 2, u"吴十"},
    {9, 0, 9.0},
    {9, 1, 408.0, XlsAs::Formula},
    {9, 2, u"郑一"},
};

// Text in the middle of rows as formulas' results (each in the STRING record after its
// FORMULA) and as LABEL records.
const std::vector<XlsCell> kFormulaAndLabelTexts = {
    {0, 0, u"学号"},
    {0, 1, u"姓名"},
    {0, 2, u"班级"},
    {0, 3, u"性别"},
    {1, 0, 1.0},
    {1, 1, u"张三", XlsAs::Formula},
    {1, 2, u"四(1)班", XlsAs::Formula},
    {1, 3, u"男"},
    {2, 0, 2.0},
    {2, 1, u"李四", XlsAs::Label},
    {2, 2, u"四(2)班", XlsAs::Label},
    {2, 3, u"女"},
    {3, 0, 3.0, XlsAs::Formula},
    {3, 1, u"王五", XlsAs::Formula},
    {3, 2, u"四(3)班"},
    {3, 3, u"男", XlsAs::Formula},
};

// Shared strings carrying formatting runs, phonetic guides or both after their characters,
// each followed by more strings.
const std::vector<XlsCell> kRichStrings = {
    {0, 0, u"学号"},
    {0, 1, u"姓名", XlsAs::RichText},
    {0, 2, u"班级", XlsAs::Phonetic},
    {1, 0, 1.0},
    {1, 1, u"欧阳娜娜", XlsAs::RichPhonetic},
    {1, 2, u"四(1)班", XlsAs::RichText},
    {2, 0, 2.0},
    {2, 1, u"张三", XlsAs::Phonetic},
    {2, 2, u"四(2)班"},
    {3, 0, 3.0},
    {3, 1, u"李四"},
    {3, 2, u"四(3)班", XlsAs::RichPhonetic},
    {4, 0, 4.0},
    {4, 1, u"王五", XlsAs::RichText},
    {4, 2, u"四(4)班"},
};

// Repeats in the middle of rows (an empty cell, a filled one, a covered one) and of the sheet
// (empty rows, a filled row), and repeated spaces in a name.
const QByteArray kOdsRepeats =
    R"(<table:table-row><table:table-cell><text:p>学号</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>班级</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>备注</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>性别</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>姓名</text:p></table:table-cell></table:table-row>)"
    R"(<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>四(1)班</text:p></table:table-cell>)"
    R"(<table:table-cell table:number-columns-repeated="2"/>)"
    R"(<table:table-cell><text:p>张三</text:p></table:table-cell></table:table-row>)"
    R"(<table:table-row table:number-rows-repeated="3">)"
    R"(<table:table-cell table:number-columns-repeated="5"/></table:table-row>)"
    R"(<table:table-row><table:table-cell><text:p>2</text:p></table:table-cell>)"
    R"(<table:table-cell table:number-columns-repeated="2"><text:p>四(2)班</text:p>)"
    R"(</table:table-cell><table:table-cell><text:p>女</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>李四</text:p></table:table-cell></table:table-row>)"
    R"(<table:table-row table:number-rows-repeated="2">)"
    R"(<table:table-cell><text:p>3</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>四(3)班</text:p></table:table-cell>)"
    R"(<table:covered-table-cell table:number-columns-repeated="2"/>)"
    R"(<table:table-cell><text:p>Ann<text:s text:c="2"/>Lee</text:p></table:table-cell>)"
    R"(</table:table-row>)"
    R"(<table:table-row><table:table-cell><text:p>4</text:p></table:table-cell>)"
    R"(<table:table-cell><text:p>四(4)班</text:p></table:table-cell>)"
    R"(<table:table-cell/><table:table-cell/>)"
    R"(<table:table-cell><text:p>赵六</text:p></table:table-cell></table:table-row>)";

INSTANTIATE_TEST_SUITE_P(
    Records, ReadRosterTest,
    ::testing::Values(
        ListCase{"XlsNumberClassesInEveryRecord",
                 testing::XlsOf(kNumberClasses),
                 "a.xls",
                 {{"401", "张三"},
                  {"4.02", "李四"},
                  {"4.5", "王五"},
                  {"4.03", "赵六"},
                  {"-12", "钱七"},
                  {"4.06", "孙八"},
                  {"4.25", "周九"},
                  {"4.07", "吴十"},
                  {"408", "郑一"}}},
        ListCase{"XlsFormulaAndLabelTextsMidRow",
                 testing::XlsOf(kFormulaAndLabelTexts),
                 "a.xls",
                 {{"四(1)班", "张三"}, {"四(2)班", "李四"}, {"四(3)班", "王五"}}},
        ListCase{"XlsSharedStringsWithRunsAndGuides",
                 testing::XlsOf(kRichStrings),
                 "a.xls",
                 {{"四(1)班", "欧阳娜娜"},
                  {"四(2)班", "张三"},
                  {"四(3)班", "李四"},
                  {"四(4)班", "王五"}}},
        // A small workbook keeps its stream in the mini stream, its sectors out of order.
        ListCase{"XlsInTheMiniStream",
                 testing::XlsMiniBook({{QStringLiteral("名单"), kSchoolSheet}}),
                 "a.xls",
                 kSchoolPupils,
                 Kind::NoPupils,
                 0,
                 {1},
                 {},
                 {3, 4}},
        ListCase{"XlsNotesSheetFirstInTheMiniStream",
                 testing::XlsMiniBook(kNotesFirst),
                 "a.xls",
                 kSchoolPupils,
                 Kind::NoPupils,
                 0,
                 {1},
                 QStringLiteral("四(2)班")},
        ListCase{"OdsRepeatsMidRowAndMidSheet",
                 testing::OdsRows(kOdsRepeats),
                 "a.ods",
                 {{"四(1)班", "张三"},
                  {"四(2)班", "李四"},
                  {"四(3)班", "Ann  Lee"},
                  {"四(3)班", "Ann  Lee"},
                  {"四(4)班", "赵六"}},
                 Kind::NoPupils,
                 0,
                 {},
                 {},
                 {2, 6, 7, 8, 9}}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Hostile, ReadRosterTest,
    ::testing::Values(
        ListCase{"OneStringInFiveThousandCells",
                 testing::hostile::JoinBomb(),
                 "a.xlsx",
                 {},
                 Kind::RowTooWide,
                 1},
        ListCase{"CellsOutAtXfd", testing::hostile::FarColumns(300), "a.xlsx",
                 FarColumnPupils(300)},
        ListCase{"QuadraticEntity",
                 testing::hostile::QuadraticEntity(),
                 "a.xlsx",
                 {},
                 Kind::BrokenXml,
                 1},
        // Even one that declares nothing: no workbook part has a reason to carry one.
        ListCase{
            "AnyDocumentTypeDeclaration",
            testing::XlsxWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>张三</t></is></c></row>)",
                                   {}, "<!DOCTYPE worksheet>"),
            "a.xlsx",
            {},
            Kind::BrokenXml,
            1},
        ListCase{
            "BillionLaughs", testing::hostile::BillionLaughs(), "a.xlsx", {}, Kind::BrokenXml, 1},
        ListCase{"DeclaredSizeNearFourGiB",
                 testing::hostile::DeclaredHuge(),
                 "a.xlsx",
                 {},
                 Kind::TooLarge,
                 0},
        ListCase{"RowRepeatedAMillionTimes",
                 testing::hostile::RepeatedRows(),
                 "a.ods",
                 {},
                 Kind::TooManyPupils,
                 10002},
        ListCase{"XlsDeclaringEveryCell",
                 testing::hostile::XlsDeclaringEveryCell(),
                 "a.xls",
                 {{kDefault, "张三"}, {kDefault, "李四"}}},
        ListCase{"CellRepeatedAcrossTheSheet",
                 testing::OdsOf(
                     testing::OdsContent({{"姓名"}})
                         .replace("<table:table-cell><text:p>姓名</text:p></table:table-cell>",
                                  "<table:table-cell "
                                  "table:number-columns-repeated=\"16384\"><text:p>姓名</text:p>"
                                  "</table:table-cell>")),
                 "a.ods",
                 {},
                 Kind::RowTooWide,
                 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Thousands of names make a string table that runs on over CONTINUE records, where names are
// split mid-way and their characters change width.
TEST(ReadRoster, ReadsALongXlsStringTable) {
  // The second column gives each row a second string, so the table holds about 6000 entries and
  // has to run over CONTINUE records.
  Table table{{"姓名", "备注"}};
  std::vector<QString> names;
  // Every third name is ASCII and the rest are CJK, e.g. i = 3 gives "Pupil Number 3" and i = 4
  // gives "学生4号". Neighbouring strings then need different character widths.
  for (int i = 1; i <= 3000; ++i) {
    names.push_back(i % 3 == 0 ? QStringLiteral("Pupil Number %1").arg(i)
                               : QStringLiteral("学生%1号").arg(i));
    table.push_back({names.back(), QStringLiteral("x")});
  }
  Roster roster;
  RosterError error;
  ASSERT_TRUE(
      ReadRosterBytes(testing::Xls(table), QStringLiteral("a.xls"), kDefault, roster, error))
      << EnglishText(error).toStdString();
  // An assert rather than an expect, so the loop below never indexes past a short roster.
  ASSERT_EQ(roster.pupils.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Compared by position, so a name cut at a record boundary, or shifted by one, shows up with
    // its index.
    EXPECT_EQ(roster.pupils[i].nameText, names[i]) << i;
  }
}

// The same over formatting runs and phonetic guides: they cross into CONTINUE records too,
// where no width is restated.
TEST(ReadRoster, ReadsALongXlsStringTableWithRunsAndGuides) {
  std::vector<testing::XlsCell> cells{{0, 0, u"姓名"}, {0, 1, u"备注"}};
  std::vector<QString> names;
  for (int i = 1; i <= 3000; ++i) {
    names.push_back(i % 3 == 0 ? QStringLiteral("Pupil Number %1").arg(i)
                               : QStringLiteral("学生%1号").arg(i));
    // Even rows carry runs and a guide, odd rows only a guide, so both tails keep crossing record
    // boundaries.
    cells.push_back(
        {i, 0, names.back().toStdU16String(), i % 2 == 0 ? XlsAs::RichPhonetic : XlsAs::Phonetic});
    // Every fifth remark is plain and the rest carry runs, which varies where each string's tail
    // ends against the record edges.
    cells.push_back({i, 1, u"x", i % 5 == 0 ? XlsAs::Usual : XlsAs::RichText});
  }
  Roster roster;
  RosterError error;
  ASSERT_TRUE(
      ReadRosterBytes(testing::XlsOf(cells), QStringLiteral("a.xls"), kDefault, roster, error))
      << EnglishText(error).toStdString();
  ASSERT_EQ(roster.pupils.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(roster.pupils[i].nameText, names[i]) << i;
  }
}

// A document type declaration is refused as what it is, not as some other declaration.
TEST(ReadRoster, NamesADocumentTypeDeclaration) {
  Roster roster;
  RosterError error;
  // The same sheet as the AnyDocumentTypeDeclaration row. Here the test checks the wording instead
  // of the kind alone.
  EXPECT_FALSE(ReadRosterBytes(
      testing::XlsxWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>张三</t></is></c></row>)", {},
                             "<!DOCTYPE worksheet>"),
      QStringLiteral("a.xlsx"), kDefault, roster, error));
  EXPECT_EQ(error.kind, Kind::BrokenXml);
  EXPECT_TRUE(EnglishText(error).contains(QStringLiteral("a document type declaration")))
      << EnglishText(error).toStdString();
}

// A header cell's text and the role HeaderRole must give it.
struct HeaderWord {
  const char16_t* cell;
  ColumnRole role;
};

TEST(HeaderRole, KnowsEveryHeaderWordWithSpacesInsideAndInAnyCase) {
  // Spaces inside are ignored, whether U+3000, ASCII space or tab, and so is case. The pinyin
  // marker matches with full-width or half-width parentheses. The marker alone, a trailing colon,
  // a title and an empty cell all give None.
  for (const HeaderWord& word : {
           HeaderWord{u"姓名", ColumnRole::Name},
           HeaderWord{u"名字", ColumnRole::Name},
           HeaderWord{u"学生姓名", ColumnRole::Name},
           HeaderWord{u"学生", ColumnRole::Name},
           HeaderWord{u"学生名", ColumnRole::Name},
           HeaderWord{u"学生名字", ColumnRole::Name},
           HeaderWord{u"Name", ColumnRole::Name},
           HeaderWord{u"姓\u3000名", ColumnRole::Name},
           HeaderWord{u" 姓 名\t", ColumnRole::Name},
           HeaderWord{u"班级", ColumnRole::Class},
           HeaderWord{u"班别", ColumnRole::Class},
           HeaderWord{u"班", ColumnRole::Class},
           HeaderWord{u"CLASS", ColumnRole::Class},
           HeaderWord{u"学号", ColumnRole::Number},
           HeaderWord{u"序号", ColumnRole::Number},
           HeaderWord{u"编号", ColumnRole::Number},
           HeaderWord{u"number", ColumnRole::Number},
           HeaderWord{u"性别", ColumnRole::Gender},
           HeaderWord{u"Gender", ColumnRole::Gender},
           HeaderWord{u"姓名（拼音）", ColumnRole::Pinyin},
           HeaderWord{u"姓名(拼音)", ColumnRole::Pinyin},
           HeaderWord{u"姓名 （拼音）", ColumnRole::Pinyin},
           HeaderWord{u"（拼音）", ColumnRole::None},
           HeaderWord{u"姓名：", ColumnRole::None},
           HeaderWord{u"四年级(2)班学生名单", ColumnRole::None},
           HeaderWord{u"", ColumnRole::None},
       }) {
    EXPECT_EQ(HeaderRole(word.cell), word.role) << ToQString(word.cell).toStdString();
  }
}

TEST(ColumnWords, TellGenderAndNumbersFromNames) {
  // Single-character gender words, Chinese and English; "f" shows that the English letters match
  // in lower case too.
  for (const char16_t* gender : {u"男", u"女", u"M", u"f"}) {
    EXPECT_TRUE(IsGenderWord(gender));
  }
  // Only whole words count: 男生 and "Mo" are not gender words, though they start with one.
  for (const char16_t* other : {u"男生", u"Mo", u"", u"张"}) {
    EXPECT_FALSE(IsGenderWord(other));
  }
  // Only ASCII digits count, and at least one is needed. An empty cell, a hyphen or full-width
  // digits make the text not digits.
  EXPECT_TRUE(IsDigits(u"20230101"));
  EXPECT_FALSE(IsDigits(u""));
  EXPECT_FALSE(IsDigits(u"2023-01"));
  EXPECT_FALSE(IsDigits(u"１２"));  // full-width digits are text
}

TEST(ReadRoster, NamesAMissingFile) {
  Roster roster;
  RosterError error;
  // The path is returned in the message as given, so the user sees which file could not be read.
  EXPECT_FALSE(ReadRoster(QStringLiteral("/nonexistent/名单.txt"), kDefault, roster, error));
  EXPECT_EQ(error.kind, Kind::CannotRead);
  EXPECT_TRUE(EnglishText(error).contains(QStringLiteral("/nonexistent/名单.txt")));
}

TEST(ReadRoster, ReadsAWorkbookFromDisk) {
  // QTemporaryDir removes its directory and the file in it when it goes out of scope.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("名单.xls"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(testing::Xls(kSchoolSheet));
  // Closed before reading so every byte is on disk when ReadRoster opens the path.
  file.close();
  Roster roster;
  RosterError error;
  ASSERT_TRUE(ReadRoster(path, kDefault, roster, error)) << EnglishText(error).toStdString();
  EXPECT_EQ(roster.pupils.size(), 2U);
  EXPECT_EQ(roster.pupils[1].line, 4);
}

TEST(RosterMessages, ShowControlCharactersEscapedOnOneLine) {
  RosterError error;
  error.kind = Kind::MissingPart;
  // The part holds LF and CR, and the path holds ESC and BEL.
  error.part = u"xl/\nall 40 PDFs written\r";
  error.path = QStringLiteral("名单\x1b]0;x\x07.xlsx");
  for (const QString& text : {EnglishText(error), ChineseText(error)}) {
    EXPECT_FALSE(text.contains(u'\n') || text.contains(u'\r') || text.contains(u'\x1b'))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\\u{1B}"))) << text.toStdString();
  }
}

TEST(RosterMessages, ChineseMessagesCarryNoEnglishReason) {
  RosterError error;
  error.kind = Kind::BrokenXml;
  error.part = u"xl/worksheets/sheet1.xml";
  error.line = 3;
  // A parser's English detail of the kind a BrokenXml error carries.
  error.detail = u"Entity 'nbsp' not declared.";
  error.path = QStringLiteral("名单.xlsx");
  EXPECT_TRUE(EnglishText(error).contains(QStringLiteral("nbsp")));
  // The Chinese message drops the English detail and gives the 另存为 step instead.
  EXPECT_FALSE(ChineseText(error).contains(QStringLiteral("nbsp")));
  EXPECT_TRUE(ChineseText(error).contains(QStringLiteral("另存为")));
}

// A teacher reads 兆字节, not MiB; a workbook saved again with its password keeps it, so the
// password goes first.
TEST(RosterMessages, ChineseMessagesSayUnitsAndStepsATeacherFollows) {
  RosterError error;
  error.path = QStringLiteral("名单.xlsx");
  error.kind = Kind::TooLarge;
  // The whole message, compared exactly: 10 兆字节 for the file and 32 兆字节 for a workbook once
  // unzipped.
  EXPECT_EQ(ChineseText(error),
            QStringLiteral("名单.xlsx：文件太大，不像是班级名单（最多 10 兆字节，工作簿解压后最多 32 "
                           "兆字节）"));
  error.kind = Kind::EncryptedWorkbook;
  const QString encrypted = ChineseText(error);
  // indexOf returns -1 for missing text, so this comparison alone would pass with 去掉密码 missing;
  // the check below rules that out.
  EXPECT_LT(encrypted.indexOf(QStringLiteral("去掉密码")), encrypted.indexOf(QStringLiteral("另存为")))
      << encrypted.toStdString();
  EXPECT_GE(encrypted.indexOf(QStringLiteral("去掉密码")), 0) << encrypted.toStdString();
  const QString english = EnglishText(error);
  // The English message keeps the same order as the Chinese one: the password step before saving.
  EXPECT_LT(english.indexOf(QStringLiteral("remove the password")), english.indexOf(QStringLiteral("save it")))
      << english.toStdString();
  EXPECT_GE(english.indexOf(QStringLiteral("remove the password")), 0) << english.toStdString();
}

TEST(RosterMessages, NameTheSheetReadOnlyWhenItIsNotTheFirst) {
  // An empty sheet name, as when the first sheet was read, gives no note.
  EXPECT_EQ(tessorin::roster::ChineseSheetNote(u""), u"");
  EXPECT_EQ(tessorin::roster::ChineseSheetNote(u"花名册"),
            u"读取了工作表“花名册”，第一张工作表没有姓名列");
  // The list note joins the sheet note and the skipped-lines note with "；". With no sheet name it
  // is the skipped-lines note alone.
  EXPECT_EQ(tessorin::roster::ChineseListNote(u"花名册", {1}),
            u"读取了工作表“花名册”，第一张工作表没有姓名列；跳过了第 1 行的标题");
  EXPECT_EQ(tessorin::roster::ChineseListNote(u"", {1}), u"跳过了第 1 行的标题");
  // A newline in the sheet name is escaped as \n, as in the messages.
  EXPECT_EQ(tessorin::roster::ChineseSheetNote(u"名\n单"), u"读取了工作表“名\\n单”，第一张工作表没有姓名列");
}

TEST(PupilFileName, KeepsPupilsOfOneNameApartAndEveryFileInsideItsFolder) {
  // Only the number differs, so two pupils called 张三 never share a file.
  EXPECT_NE(PupilFileName(1, 2, QStringLiteral("张三")),
            PupilFileName(2, 2, QStringLiteral("张三")));
  // The number is padded with zeros, so 7 out of 120 becomes 007. The "../" cannot lead the file
  // out of its folder.
  EXPECT_EQ(PupilFileName(7, 120, QStringLiteral("../x")), QStringLiteral("007-_x.pdf"));
  // Slash, backslash, colon and control characters become "_", and the name never ends in a dot.
  EXPECT_EQ(SafeFileName(QStringLiteral("a/b\\c:d\u0001.")), QStringLiteral("a_b_c_d_"));
  EXPECT_EQ(SafeFileName(QStringLiteral("...")), QStringLiteral("_"));
  // The limit counts characters, not bytes: 100 CJK characters are cut to 80.
  EXPECT_EQ(SafeFileName(QString(100, QChar(u'长'))), QString(80, QChar(u'长')));
}

}  // namespace
}  // namespace tessorin::roster
