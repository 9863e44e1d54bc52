// Any bytes, read as every kind of class list: the reader never crashes, never keeps a name a
// teacher would not accept, says why in one line, and makes safe, distinct file names.
//
// The first byte picks the format. For workbooks the rest becomes a part's XML, zipped here
// with correct checksums, so mutations reach the XML reader rather than the zip check.
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "roster/desktop/pupil_file_name.h"
#include "roster/desktop/roster.h"
#include "roster/roster_files.h"
#include "roster/rules/class_table.h"
#include "roster/rules/column_words.h"
#include "roster/rules/roster_limits.h"

namespace {

using tessorin::roster::Pupil;
using tessorin::testing::Zipped;

void Require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

// The input as a list in the format its first byte names, with the path that says so.
std::pair<QByteArray, QString> AsList(QByteArray bytes) {
  const int format = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]) % 7;
  bytes.remove(0, 1);
  const qsizetype split = bytes.indexOf('\0');
  const QByteArray first = split < 0 ? bytes : bytes.left(split);
  const QByteArray second = split < 0 ? QByteArray() : bytes.mid(split + 1);
  switch (format) {
    case 1:
      return {bytes, QStringLiteral("list.csv")};
    case 2:
      return {bytes, QStringLiteral("list.tsv")};
    case 3:  // the sheet, then (after a NUL) the shared strings
      return {
          Zipped(
              {{"xl/workbook.xml",
                R"(<workbook xmlns:r="r"><sheets><sheet r:id="a"/></sheets></workbook>)"},
               {"xl/_rels/workbook.xml.rels",
                R"(<Relationships><Relationship Id="a" Target="worksheets/s.xml"/></Relationships>)"},
               {"xl/worksheets/s.xml", first},
               {"xl/sharedStrings.xml", second}}),
          QStringLiteral("list.xlsx")};
    case 4:
      return {Zipped({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                      {"content.xml", bytes}}),
              QStringLiteral("list.ods")};
    case 5:
      return {bytes, QStringLiteral("list.xls")};
    case 6:
      return {bytes, QStringLiteral("list.xlsx")};
    default:
      return {bytes, QStringLiteral("list.txt")};
  }
}

void CheckPupils(const std::vector<Pupil>& pupils) {
  Require(!pupils.empty(), "a list that is read has pupils");
  Require(pupils.size() <= static_cast<std::size_t>(tessorin::roster::kMaxPupils), "pupil limit");
  QSet<QString> files;
  const int count = static_cast<int>(pupils.size());
  for (int i = 0; i < count; ++i) {
    const Pupil& pupil = pupils[static_cast<std::size_t>(i)];
    Require(!pupil.nameText.isEmpty(), "no empty name");
    Require(!tessorin::roster::IsDigits(pupil.nameText.toStdU16String()), "no digits-only name");
    Require(pupil.nameText.size() <= tessorin::roster::kMaxCellUnits, "name length limit");
    Require(pupil.classText.size() <= tessorin::roster::kMaxCellUnits, "class length limit");
    Require(!std::all_of(pupil.nameText.begin(), pupil.nameText.end(),
                         [](QChar c) { return tessorin::roster::IsInvisible(c.unicode()); }),
            "no name of only invisible characters");
    const QString file = tessorin::roster::PupilFileName(i + 1, count, pupil.nameText);
    Require(file.toUtf8().size() <= 255, "a file name fits any file system");
    Require(!file.contains(u'/') && !file.contains(u'\\') && !file.startsWith(u'.'),
            "a file stays inside its folder");
    Require(std::none_of(file.begin(), file.end(), [](QChar c) { return c.unicode() < 0x20; }),
            "no control characters in a file name");
    Require(!files.contains(file), "distinct file names");
    files.insert(file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [bytes, path] =
      AsList(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  tessorin::roster::Roster roster;
  tessorin::roster::RosterError error;
  if (tessorin::roster::ReadRosterBytes(bytes, path, QStringLiteral("四(2)班"), roster, error)) {
    CheckPupils(roster.pupils);
    return 0;
  }
  Require(roster.pupils.empty(), "a refused list has no pupils");
  for (const QString& text :
       {tessorin::roster::EnglishText(error), tessorin::roster::ChineseText(error)}) {
    Require(!text.isEmpty(), "a refusal says why");
    Require(std::none_of(
                text.begin(), text.end(),
                [](QChar c) { return c.unicode() < 0x20 || c == u'\u2028' || c == u'\u2029'; }),
            "a refusal is one line");
  }
  return 0;
}
