#include "xml_part.h"

#include <string>

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;
using xml::XmlError;

std::u16string Wide(std::string_view text) { return {text.begin(), text.end()}; }

RosterProblem ProblemOf(const XmlError& error, std::u16string part) {
  switch (error.kind) {
    case XmlError::Kind::TooDeep:
    case XmlError::Kind::TooManyAttributes:
    case XmlError::Kind::TooManyNamespaces:
    case XmlError::Kind::TooManyElements:
      return {Kind::PastLimit, error.line, std::move(part), Wide(error.reason)};
    case XmlError::Kind::TokenTooLarge:
      return {Kind::TooLarge, error.line, std::move(part)};
    case XmlError::Kind::None:
    case XmlError::Kind::Syntax:
    case XmlError::Kind::DocumentType:
      break;
  }
  return {Kind::BrokenXml, error.line, std::move(part), Wide(error.reason)};
}

std::u16string ChineseBound(XmlError::Kind kind) {
  switch (kind) {
    case XmlError::Kind::TooDeep:
      return u"XML 元素嵌套超过 32 层";
    case XmlError::Kind::TooManyAttributes:
      return u"一个 XML 元素的属性超过 256 个";
    case XmlError::Kind::TooManyNamespaces:
      return u"XML 命名空间声明超过 256 个";
    case XmlError::Kind::TooManyElements:
      return u"一个部件里的 XML 元素超过 200 万个";
    default:
      return {};
  }
}

}  // namespace

bool ReadXmlPart(ZipArchive& archive, std::string_view name, const XmlStep& step,
                 RosterProblem& problem) {
  std::string storage;
  std::string_view bytes;
  if (archive.ReadPart(name, storage, bytes, problem) != ZipArchive::Read::Whole) {
    return false;
  }
  const std::u16string part = archive.Find(name) ? Wide(archive.Find(name)->name) : Wide(name);
  xml::XmlReader reader(bytes);
  while (true) {
    const xml::XmlReader::Token token = reader.Next();
    switch (token) {
      case xml::XmlReader::Token::End:
        return true;
      case xml::XmlReader::Token::Error:
        problem = ProblemOf(reader.Error(), part);
        problem.chineseDetail = ChineseBound(reader.Error().kind);
        return false;
      default:
        if (!step(reader, token)) {
          return false;
        }
    }
  }
}

}  // namespace tessorin::roster
