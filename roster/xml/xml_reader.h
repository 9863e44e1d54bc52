#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessorin::roster::xml {

/// Bounds on one XML part of a workbook. A spreadsheet's parts stay far inside each; a part
/// past one is refused, naming the bound, so no crafted part costs more than its size allows.
inline constexpr int kMaxDepth = 32;  // a worksheet nests under 10 deep
inline constexpr int kMaxAttributes = 256;
inline constexpr int kMaxNamespaceDeclarations = 256;
inline constexpr std::int64_t kMaxElements = 2'000'000;  // empty ones included
inline constexpr std::size_t kMaxTokenBytes = 1 << 20;   // one text or one tag

/// Why a part is no XML a workbook may hold: a syntax error, a declaration of a document type
/// (the way to entity bombs), or a bound passed.
struct XmlError {
  enum class Kind {
    None,
    Syntax,
    DocumentType,
    TooDeep,
    TooManyAttributes,
    TooManyNamespaces,
    TooManyElements,
    TokenTooLarge
  };
  Kind kind = Kind::None;
  int line = 0;
  std::string reason;  // English, for the message
};

/// A pull reader of the XML that spreadsheets write: elements, attributes, text, CDATA, the
/// five predefined entities and character references, comments and processing instructions
/// (passed over), namespaces. The document is whole in memory, UTF-8 or UTF-16 with a
/// byte-order mark; nothing it holds is copied but what is asked for. Every axis is bounded
/// (see above) and the whole cost is linear in the document's size.
class XmlReader {
public:
  enum class Token { StartElement, EndElement, Text, End, Error };

  explicit XmlReader(std::string_view document);

  Token Next();

  /// The element of a StartElement or EndElement: its namespace (empty: none) and local name.
  [[nodiscard]] std::string_view Namespace() const noexcept { return namespace_; }
  [[nodiscard]] std::string_view LocalName() const noexcept { return local_; }
  [[nodiscard]] bool Is(std::string_view ns, std::string_view local) const noexcept {
    return local_ == local && namespace_ == ns;
  }
  /// The value of the current start element's attribute of this local name, whatever its
  /// namespace; of this namespace and local name in the second form.
  [[nodiscard]] std::optional<std::u16string> Attribute(std::string_view local) const;
  [[nodiscard]] std::optional<std::u16string> Attribute(std::string_view ns,
                                                        std::string_view local) const;
  /// The text of a Text token, references resolved.
  [[nodiscard]] const std::u16string& Text() const noexcept { return text_; }
  /// The line the current token starts on, from 1.
  [[nodiscard]] int Line() const noexcept { return tokenLine_; }
  [[nodiscard]] int Depth() const noexcept { return static_cast<int>(open_.size()); }
  [[nodiscard]] const XmlError& Error() const noexcept { return error_; }

private:
  struct RawAttribute {
    std::string_view prefix;
    std::string_view local;
    std::string_view value;  // as written, references unresolved
  };
  struct Declaration {
    std::string_view prefix;
    std::string_view uri;
    int depth;
  };

  Token Fail(XmlError::Kind kind, std::string reason);
  Token ReadMarkup();
  Token ReadStartTag();
  Token ReadEndTag();
  Token ReadText();
  bool SkipPast(std::string_view end);
  bool ReadName(std::string_view& prefix, std::string_view& local);
  void SkipSpaces();
  void Advance(std::size_t bytes);
  bool Resolve(std::string_view raw, bool attribute, std::u16string& out) const;
  std::optional<std::string_view> UriOf(std::string_view prefix) const;
  void EndScope();

  std::string utf8_;  // a UTF-16 document, turned into UTF-8
  std::string_view doc_;
  std::size_t at_ = 0;
  int line_ = 1;
  int tokenLine_ = 1;
  XmlError error_;
  bool pendingEnd_ = false;  // an empty element's end, still to be reported
  bool rootSeen_ = false;
  std::int64_t elements_ = 0;
  int declarations_ = 0;
  std::vector<std::string_view> open_;  // qualified names of the open elements
  std::vector<Declaration> scopes_;
  std::unordered_map<std::string_view, std::vector<std::string_view>> bound_;  // prefix -> uris
  std::vector<RawAttribute> attributes_;
  std::string_view namespace_;
  std::string_view local_;
  std::u16string text_;
};

}  // namespace tessorin::roster::xml
