#include "zip_parts.h"

#include <quazip/quazipfile.h>

#include "roster/rules/roster_limits.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

constexpr qint64 kPiece = 64 << 10;
// The XML reader holds a whole token (a text, a tag, a comment) until it ends; no cell of a
// spreadsheet comes near this, so a part that feeds more without a token is refused.
constexpr qint64 kMaxTokenBytes = 1 << 20;

std::u16string Text(const QString& text) { return text.toStdU16String(); }

}  // namespace

ZipParts::ZipParts(const QByteArray& archive)
    : buffer_(const_cast<QByteArray*>(&archive)), zip_(&buffer_) {}

bool ZipParts::Open(RosterProblem& problem) {
  if (!zip_.open(QuaZip::mdUnzip)) {
    problem = {Kind::NotAWorkbook};
    return false;
  }
  // Each size is checked before it is added, so no sum of declared sizes can overflow.
  quint64 declared = 0;
  for (const QuaZipFileInfo64& info : zip_.getFileInfoList64()) {
    if (info.uncompressedSize > static_cast<quint64>(kMaxUnpackedBytes) - declared) {
      problem = {Kind::TooLarge};
      return false;
    }
    declared += info.uncompressedSize;
  }
  return true;
}

bool ZipParts::Has(const QString& name) { return zip_.setCurrentFile(name); }

bool ZipParts::ReadXml(const QString& name, const Step& step, RosterProblem& problem) {
  if (!zip_.setCurrentFile(name)) {
    problem = {Kind::MissingPart, 0, Text(name)};
    return false;
  }
  QuaZipFile part(&zip_);
  if (!part.open(QIODevice::ReadOnly)) {
    problem = {Kind::NotAWorkbook, 0, Text(name)};
    return false;
  }
  const auto broken = [&](const QString& why, qint64 line) {
    problem = {Kind::BrokenXml, static_cast<int>(line), Text(name), Text(why)};
    return false;
  };
  QXmlStreamReader xml;
  bool more = true;
  qint64 sinceToken = 0;
  while (true) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::Invalid) {
      if (sinceToken > kMaxTokenBytes) {
        problem = {Kind::TooLarge, static_cast<int>(xml.lineNumber()), Text(name)};
        return false;
      }
      if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        return broken(xml.errorString(), xml.lineNumber());
      }
      if (!more) {
        return broken(QStringLiteral("the part ends too early"), xml.lineNumber());
      }
      const QByteArray piece = part.read(std::min(kPiece, kMaxUnpackedBytes - unpacked_ + 1));
      unpacked_ += piece.size();
      if (unpacked_ > kMaxUnpackedBytes) {
        problem = {Kind::TooLarge, 0, Text(name)};
        return false;
      }
      if (piece.isEmpty()) {
        more = false;
        part.close();
        if (part.getZipError() != UNZ_OK) {
          problem = {Kind::NotAWorkbook, 0, Text(name)};
          return false;
        }
      }
      sinceToken += piece.size();
      xml.addData(piece);
      continue;
    }
    sinceToken = 0;
    if (token == QXmlStreamReader::DTD) {
      return broken(QStringLiteral("a document type declaration"), xml.lineNumber());
    }
    if (token == QXmlStreamReader::EndDocument) {
      return true;
    }
    if (!step(xml)) {
      return false;
    }
  }
}

}  // namespace tessorin::roster
