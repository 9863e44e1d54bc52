#include "roster.h"

#include <QFile>
#include <QFileInfo>

#include "ods_rows.h"
#include "qt_text/qt_text.h"
#include "roster/rules/roster_limits.h"
#include "roster/rules/text_table.h"
#include "text_decoding.h"
#include "workbook_rows.h"
#include "xls_rows.h"
#include "zip_parts.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

bool SuffixIs(const QString& path, std::initializer_list<const char16_t*> suffixes) {
  const QString suffix = QFileInfo(path).suffix();
  return std::any_of(suffixes.begin(), suffixes.end(), [&](const char16_t* wanted) {
    return suffix.compare(QStringView(wanted), Qt::CaseInsensitive) == 0;
  });
}

bool ReadZipped(const QByteArray& bytes, PupilCollector& pupils, QString& sheetName) {
  ZipParts parts(bytes);
  RosterProblem problem;
  if (!parts.Open(problem)) {
    return pupils.Refuse(problem);
  }
  if (parts.Has(QStringLiteral("xl/workbook.xml"))) {
    return ReadXlsxRows(parts, pupils, sheetName);
  }
  if (parts.Has(QStringLiteral("content.xml"))) {
    return ReadOdsRows(parts, pupils, sheetName);
  }
  if (parts.Has(QStringLiteral("Index/Document.iwa"))) {
    return pupils.Refuse({Kind::UnsupportedFormat, 0, {}, u".numbers"});
  }
  return pupils.Refuse({Kind::MissingPart, 0, u"xl/workbook.xml"});
}

bool ReadCompound(const QByteArray& bytes, const QString& path, PupilCollector& pupils,
                  QString& sheetName) {
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (IsEncryptedOfficeFile(view)) {
    return pupils.Refuse({Kind::EncryptedWorkbook});
  }
  if (SuffixIs(path, {u"wps", u"doc", u"ppt", u"dps"})) {
    const QString suffix = u'.' + QFileInfo(path).suffix().toLower();
    return pupils.Refuse({Kind::UnsupportedFormat, 0, {}, suffix.toStdU16String()});
  }
  std::u16string name;
  const bool read = ReadXlsRows(view, pupils, name);
  sheetName = ToQString(name);
  return read;
}

bool ReadText(const QByteArray& bytes, const QString& path, PupilCollector& pupils) {
  QString text;
  RosterProblem problem;
  if (!DecodeText(bytes, text, problem)) {
    return pupils.Refuse(problem);
  }
  // Only a .csv splits at commas: in any other list a comma is part of a name.
  return SuffixIs(path, {u"csv"}) ? ReadCommaSeparated(View(text), pupils)
                                  : ReadTabSeparated(View(text), pupils);
}

}  // namespace

bool ReadRosterBytes(const QByteArray& bytes, const QString& path, const QString& defaultClass,
                     Roster& roster, RosterError& error) {
  roster = {};
  error = {};
  error.path = path;
  if (bytes.size() > kMaxFileBytes) {
    error.kind = Kind::TooLarge;
    return false;
  }
  const bool zipped = bytes.startsWith("PK\x03\x04");
  const bool compound = bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  // Spreadsheets write empty trailing cells; only typed text counts every tab.
  PupilCollector pupils(defaultClass.toStdU16String(), !zipped && !compound);
  bool read = false;
  if (zipped) {
    read = ReadZipped(bytes, pupils, roster.sheetName);
  } else if (compound) {
    read = ReadCompound(bytes, path, pupils, roster.sheetName);
  } else if (SuffixIs(path, {u"numbers", u"pages", u"key", u"fods", u"xml", u"html", u"htm"})) {
    const QString suffix = u'.' + QFileInfo(path).suffix().toLower();
    read = pupils.Refuse({Kind::UnsupportedFormat, 0, {}, suffix.toStdU16String()});
  } else if (bytes.startsWith("<?xml")) {
    // A flat XML workbook (.fods, Excel 2003 XML) is no list of names a line.
    read = pupils.Refuse({Kind::UnsupportedFormat, 0, {}, u"XML"});
  } else if (SuffixIs(path, {u"xlsx", u"xls", u"ods", u"et"})) {
    read = pupils.Refuse({Kind::NotAWorkbook});
  } else {
    read = ReadText(bytes, path, pupils);
  }
  if (!read || !pupils.Finish()) {
    static_cast<RosterProblem&>(error) = pupils.Problem();
    roster = {};
    return false;
  }
  for (const ListedPupil& pupil : pupils.Pupils()) {
    roster.pupils.push_back({ToQString(pupil.classText), ToQString(pupil.nameText), pupil.line});
  }
  roster.skippedLines = pupils.SkippedLines();
  return true;
}

bool ReadRoster(const QString& path, const QString& defaultClass, Roster& roster,
                RosterError& error) {
  roster = {};
  error = {};
  error.path = path;
  error.kind = Kind::CannotRead;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error.detail = file.errorString().toStdU16String();
    const QFileInfo info(path);
    error.chineseDetail = !info.exists() ? u"文件不存在"
                          : info.isDir() ? u"这是一个文件夹，不是名单文件"
                          : !info.isReadable() ? u"没有读取这个文件的权限"
                                               : u"读取文件出错";
    return false;
  }
  // One byte past the limit is enough to know; a mistaken huge file is never read whole.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    error.detail = file.errorString().toStdU16String();
    error.chineseDetail = u"读取文件出错";
    return false;
  }
  return ReadRosterBytes(bytes, path, defaultClass, roster, error);
}

}  // namespace tessorin::roster
