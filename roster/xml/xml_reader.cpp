#include "xml_reader.h"

#include <algorithm>
#include <charconv>

#include "roster/text/unicode.h"

namespace tessorin::roster::xml {
namespace {

using Kind = XmlError::Kind;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool StartsName(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

bool ContinuesName(char c) noexcept {
  return StartsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The first byte XML 1.0 forbids: a control other than tab, LF and CR.
std::size_t FirstForbiddenByte(std::string_view bytes) noexcept {
  const auto* found = std::find_if(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
  return found == bytes.end() ? std::string_view::npos
                              : static_cast<std::size_t>(found - bytes.begin());
}

int LineOf(std::string_view bytes, std::size_t at) {
  return 1 +
         static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
}

bool IsXmlChar(char32_t c) noexcept {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

XmlReader::XmlReader(std::string_view document) {
  const bool littleEndian = document.starts_with("\xFF\xFE");
  if (littleEndian || document.starts_with("\xFE\xFF")) {
    // UTF-16 parts are rare but valid: read them as the UTF-8 they stand for.
    std::size_t broken = 0;
    const std::u16string units = FromUtf16Bytes(document.substr(2), !littleEndian, broken);
    if (broken != std::u16string::npos || document.size() % 2 != 0) {
      error_ = {Kind::Syntax, 1, "broken UTF-16"};
      return;
    }
    utf8_.reserve(units.size() * 3 / 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
      char32_t c = units[i];
      if (c >= 0xD800 && c <= 0xDBFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      }
      AppendCodePoint(c, utf8_);
    }
    doc_ = utf8_;
  } else {
    doc_ = document.starts_with("\xEF\xBB\xBF") ? document.substr(3) : document;
  }
  if (const std::size_t broken = FirstBrokenUtf8(doc_); broken != std::string_view::npos) {
    error_ = {Kind::Syntax, LineOf(doc_, broken), "not UTF-8"};
  } else if (const std::size_t bad = FirstForbiddenByte(doc_); bad != std::string_view::npos) {
    error_ = {Kind::Syntax, LineOf(doc_, bad), "a control character"};
  }
}

XmlReader::Token XmlReader::Fail(Kind kind, std::string reason) {
  if (error_.kind == Kind::None) {
    error_ = {kind, line_, std::move(reason)};
  }
  return Token::Error;
}

void XmlReader::Advance(std::size_t bytes) {
  const std::string_view passed = doc_.substr(at_, bytes);
  line_ += static_cast<int>(std::count(passed.begin(), passed.end(), '\n'));
  at_ += passed.size();
}

void XmlReader::SkipSpaces() {
  while (at_ < doc_.size() && IsSpace(doc_[at_])) {
    line_ += doc_[at_] == '\n' ? 1 : 0;
    ++at_;
  }
}

bool XmlReader::SkipPast(std::string_view end) {
  const std::size_t found = doc_.find(end, at_);
  if (found == std::string_view::npos) {
    return false;
  }
  Advance(found + end.size() - at_);
  return true;
}

bool XmlReader::ReadName(std::string_view& prefix, std::string_view& local) {
  const std::size_t start = at_;
  if (at_ >= doc_.size() || !StartsName(doc_[at_])) {
    return false;
  }
  std::size_t colon = std::string_view::npos;
  while (at_ < doc_.size() && (ContinuesName(doc_[at_]) || doc_[at_] == ':')) {
    if (doc_[at_] == ':') {
      if (colon != std::string_view::npos) {
        return false;
      }
      colon = at_;
    }
    ++at_;
  }
  if (colon == std::string_view::npos) {
    prefix = {};
    local = doc_.substr(start, at_ - start);
  } else {
    prefix = doc_.substr(start, colon - start);
    local = doc_.substr(colon + 1, at_ - colon - 1);
  }
  return !local.empty() && (colon == std::string_view::npos || !prefix.empty());
}

std::optional<std::string_view> XmlReader::UriOf(std::string_view prefix) const {
  if (prefix == "xml") {
    return kXmlNamespace;
  }
  const auto found = bound_.find(prefix);
  if (found == bound_.end() || found->second.empty()) {
    return prefix.empty() ? std::optional<std::string_view>(std::string_view()) : std::nullopt;
  }
  return found->second.back();
}

void XmlReader::EndScope() {
  const int depth = static_cast<int>(open_.size());
  while (!scopes_.empty() && scopes_.back().depth >= depth) {
    bound_[scopes_.back().prefix].pop_back();
    scopes_.pop_back();
  }
  open_.pop_back();
}

XmlReader::Token XmlReader::Next() {
  if (error_.kind != Kind::None) {
    return Token::Error;
  }
  if (pendingEnd_) {
    pendingEnd_ = false;
    EndScope();
    return Token::EndElement;
  }
  while (true) {
    tokenLine_ = line_;
    if (at_ >= doc_.size()) {
      if (!open_.empty() || !rootSeen_) {
        return Fail(Kind::Syntax, "the part ends too early");
      }
      return Token::End;
    }
    if (doc_[at_] != '<') {
      const Token text = ReadText();
      if (text == Token::Text && open_.empty()) {
        // Between and around the root only blanks may stand.
        if (!std::all_of(text_.begin(), text_.end(),
                         [](char16_t c) { return c < 0x80 && IsSpace(static_cast<char>(c)); })) {
          return Fail(Kind::Syntax, "text outside the root element");
        }
        continue;
      }
      return text;
    }
    const Token markup = ReadMarkup();
    if (markup != Token::End) {  // End here: a comment or instruction, passed over
      return markup;
    }
  }
}

XmlReader::Token XmlReader::ReadMarkup() {
  const std::string_view rest = doc_.substr(at_);
  if (rest.starts_with("<?")) {
    return SkipPast("?>") ? Token::End : Fail(Kind::Syntax, "an unclosed instruction");
  }
  if (rest.starts_with("<!--")) {
    return SkipPast("-->") ? Token::End : Fail(Kind::Syntax, "an unclosed comment");
  }
  if (rest.starts_with("<![CDATA[")) {
    if (open_.empty()) {
      return Fail(Kind::Syntax, "CDATA outside the root element");
    }
    const std::size_t end = doc_.find("]]>", at_ + 9);
    if (end == std::string_view::npos) {
      return Fail(Kind::Syntax, "an unclosed CDATA section");
    }
    if (end - at_ > kMaxTokenBytes) {
      return Fail(Kind::TokenTooLarge, "a text of over 1 MiB");
    }
    text_.clear();
    AppendUtf8(doc_.substr(at_ + 9, end - at_ - 9), text_);
    Advance(end + 3 - at_);
    return Token::Text;
  }
  if (rest.starts_with("<!DOCTYPE")) {
    return Fail(Kind::DocumentType, "a document type declaration");
  }
  if (rest.starts_with("<!")) {
    return Fail(Kind::Syntax, "a declaration");
  }
  if (rest.starts_with("</")) {
    return ReadEndTag();
  }
  return ReadStartTag();
}

XmlReader::Token XmlReader::ReadStartTag() {
  if (rootSeen_ && open_.empty()) {
    return Fail(Kind::Syntax, "a second root element");
  }
  if (++elements_ > kMaxElements) {
    return Fail(Kind::TooManyElements, "more than 2,000,000 elements");
  }
  if (static_cast<int>(open_.size()) >= kMaxDepth) {
    return Fail(Kind::TooDeep, "elements nested more than 32 deep");
  }
  const std::size_t start = at_;
  ++at_;
  std::string_view prefix;
  std::string_view local;
  if (!ReadName(prefix, local)) {
    return Fail(Kind::Syntax, "a malformed element name");
  }
  const std::string_view qualified = doc_.substr(start + 1, at_ - start - 1);
  attributes_.clear();
  const int depth = static_cast<int>(open_.size()) + 1;
  bool empty = false;
  while (true) {
    const std::size_t before = at_;
    SkipSpaces();
    if (at_ - start > kMaxTokenBytes) {
      return Fail(Kind::TokenTooLarge, "a tag of over 1 MiB");
    }
    if (at_ >= doc_.size()) {
      return Fail(Kind::Syntax, "the part ends too early");
    }
    if (doc_[at_] == '>') {
      ++at_;
      break;
    }
    if (doc_.substr(at_).starts_with("/>")) {
      at_ += 2;
      empty = true;
      break;
    }
    if (at_ == before) {
      return Fail(Kind::Syntax, "no space between attributes");
    }
    RawAttribute attribute;
    if (!ReadName(attribute.prefix, attribute.local)) {
      return Fail(Kind::Syntax, "a malformed attribute name");
    }
    SkipSpaces();
    if (at_ >= doc_.size() || doc_[at_] != '=') {
      return Fail(Kind::Syntax, "an attribute without a value");
    }
    ++at_;
    SkipSpaces();
    if (at_ >= doc_.size() || (doc_[at_] != '"' && doc_[at_] != '\'')) {
      return Fail(Kind::Syntax, "an unquoted attribute value");
    }
    const char quote = doc_[at_];
    const std::size_t end = doc_.find(quote, at_ + 1);
    if (end == std::string_view::npos || end - start > kMaxTokenBytes) {
      return end == std::string_view::npos ? Fail(Kind::Syntax, "an unclosed attribute value")
                                           : Fail(Kind::TokenTooLarge, "a tag of over 1 MiB");
    }
    attribute.value = doc_.substr(at_ + 1, end - at_ - 1);
    if (attribute.value.find('<') != std::string_view::npos) {
      return Fail(Kind::Syntax, "'<' in an attribute value");
    }
    if (attribute.value.find('&') != std::string_view::npos &&
        !Resolve(attribute.value, true, text_)) {
      return Fail(Kind::Syntax, "a malformed reference");
    }
    Advance(end + 1 - at_);
    const bool declares =
        attribute.prefix == "xmlns" || (attribute.prefix.empty() && attribute.local == "xmlns");
    if (declares) {
      if (++declarations_ > kMaxNamespaceDeclarations) {
        return Fail(Kind::TooManyNamespaces, "more than 256 namespace declarations");
      }
      const std::string_view declared =
          attribute.prefix.empty() ? std::string_view() : attribute.local;
      // Namespace names are written without references in every workbook; one that has
      // them is taken as written.
      scopes_.push_back({declared, attribute.value, depth});
      bound_[declared].push_back(attribute.value);
    } else {
      if (static_cast<int>(attributes_.size()) >= kMaxAttributes) {
        return Fail(Kind::TooManyAttributes, "more than 256 attributes on one element");
      }
      attributes_.push_back(attribute);
    }
  }
  rootSeen_ = true;
  open_.push_back(qualified);
  const std::optional<std::string_view> uri = UriOf(prefix);
  if (!uri) {
    return Fail(Kind::Syntax, "an undeclared namespace prefix");
  }
  namespace_ = *uri;
  local_ = local;
  for (const RawAttribute& attribute : attributes_) {
    if (!attribute.prefix.empty() && !UriOf(attribute.prefix)) {
      return Fail(Kind::Syntax, "an undeclared namespace prefix");
    }
  }
  pendingEnd_ = empty;
  return Token::StartElement;
}

XmlReader::Token XmlReader::ReadEndTag() {
  at_ += 2;
  const std::size_t nameStart = at_;
  std::string_view prefix;
  std::string_view local;
  if (!ReadName(prefix, local)) {
    return Fail(Kind::Syntax, "a malformed end tag");
  }
  const std::string_view qualified = doc_.substr(nameStart, at_ - nameStart);
  SkipSpaces();
  if (at_ >= doc_.size() || doc_[at_] != '>') {
    return Fail(Kind::Syntax, "a malformed end tag");
  }
  ++at_;
  if (open_.empty() || open_.back() != qualified) {
    return Fail(Kind::Syntax, "an end tag that does not match its start");
  }
  namespace_ = UriOf(prefix).value_or(std::string_view());
  local_ = local;
  EndScope();
  return Token::EndElement;
}

XmlReader::Token XmlReader::ReadText() {
  const std::size_t end = std::min(doc_.find('<', at_), doc_.size());
  if (end - at_ > kMaxTokenBytes) {
    return Fail(Kind::TokenTooLarge, "a text of over 1 MiB");
  }
  const std::string_view raw = doc_.substr(at_, end - at_);
  text_.clear();
  if (!Resolve(raw, false, text_)) {
    return Fail(Kind::Syntax, "a malformed reference");
  }
  Advance(raw.size());
  return Token::Text;
}

bool XmlReader::Resolve(std::string_view raw, bool attribute, std::u16string& out) const {
  out.clear();
  out.reserve(raw.size());
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t amp = std::min(raw.find('&', at), raw.size());
    const std::string_view plain = raw.substr(at, amp - at);
    if (attribute) {
      // An attribute's tabs and line breaks read as spaces.
      std::u16string piece;
      AppendUtf8(plain, piece);
      std::replace_if(
          piece.begin(), piece.end(),
          [](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }, u' ');
      out += piece;
    } else {
      AppendUtf8(plain, out);
    }
    if (amp == raw.size()) {
      break;
    }
    const std::size_t semicolon = raw.find(';', amp);
    if (semicolon == std::string_view::npos || semicolon - amp > 12) {
      return false;
    }
    const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
    if (name == "lt") {
      out += u'<';
    } else if (name == "gt") {
      out += u'>';
    } else if (name == "amp") {
      out += u'&';
    } else if (name == "apos") {
      out += u'\'';
    } else if (name == "quot") {
      out += u'"';
    } else if (name.starts_with('#')) {
      const bool hex = name.starts_with("#x");
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      const auto [end, failure] =
          std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
      if (digits.empty() || failure != std::errc() || end != digits.data() + digits.size() ||
          !IsXmlChar(value)) {
        return false;
      }
      AppendCodePoint(value, out);
    } else {
      return false;  // no other entity is declared, and none may be
    }
    at = semicolon + 1;
  }
  return true;
}

std::optional<std::u16string> XmlReader::Attribute(std::string_view local) const {
  for (const RawAttribute& attribute : attributes_) {
    if (attribute.local == local) {
      std::u16string value;
      static_cast<void>(Resolve(attribute.value, true, value));  // checked when read
      return value;
    }
  }
  return std::nullopt;
}

std::optional<std::u16string> XmlReader::Attribute(std::string_view ns,
                                                   std::string_view local) const {
  for (const RawAttribute& attribute : attributes_) {
    if (attribute.local != local) {
      continue;
    }
    // An attribute without a prefix is in no namespace, whatever the default.
    const std::string_view uri = attribute.prefix.empty()
                                     ? std::string_view()
                                     : UriOf(attribute.prefix).value_or(std::string_view());
    if (uri == ns) {
      std::u16string value;
      static_cast<void>(Resolve(attribute.value, true, value));  // checked when read
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace tessorin::roster::xml
