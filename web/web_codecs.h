#pragma once

#include <map>
#include <optional>
#include <string>

#include "roster/codecs.h"

namespace tessorin::web {

/// The browser's codecs. Inflating is asynchronous there (DecompressionStream), so the page
/// inflates the parts a reading asks for and hands them in here; a part not yet handed in is
/// pending. GB18030 goes through the browser's TextDecoder.
class WebCodecs final : public roster::Codecs {
public:
  /// A part the page inflated (at most its declared size and one byte more), or a part whose
  /// data would not inflate (nothing).
  void Give(std::size_t entry, std::optional<std::string> inflated);
  [[nodiscard]] bool Has(std::size_t entry) const { return parts_.contains(entry); }
  void Clear() { parts_.clear(); }

  Inflated Inflate(std::size_t entry, std::string_view deflated, std::size_t limit,
                   std::string& scratch, std::string_view& part) override;
  bool DecodeGb18030(std::string_view bytes, std::u16string& text) override;

private:
  std::map<std::size_t, std::optional<std::string>> parts_;
};

}  // namespace tessorin::web
