#include "web_codecs.h"

#include <emscripten.h>

#include <algorithm>

// Decodes `length` bytes as GB18030 into `out` (room for `length` units, never too few: no
// GB18030 sequence gives more code units than it has bytes); the units written, or -1.
EM_JS(int, tw_decode_gb18030, (const char* bytes, int length, char16_t* out), {
  try {
    const text =
        new TextDecoder('gb18030', {fatal : true}).decode(HEAPU8.subarray(bytes, bytes + length));
    const at = out >> 1;
    for (let i = 0; i < text.length; ++i) {
      HEAPU16[at + i] = text.charCodeAt(i);
    }
    return text.length;
  } catch (e) {
    return -1;
  }
});

namespace tessorin::web {

void WebCodecs::Give(std::size_t entry, std::optional<std::string> inflated) {
  parts_[entry] = std::move(inflated);
}

roster::Codecs::Inflated WebCodecs::Inflate(std::size_t entry, std::string_view /*deflated*/,
                                            std::size_t limit, std::string& /*scratch*/,
                                            std::string_view& part) {
  const auto found = parts_.find(entry);
  if (found == parts_.end()) {
    return Inflated::Pending;
  }
  if (!found->second) {
    return Inflated::Broken;
  }
  // Viewed where it is kept: a part is never copied again once in the module.
  part = std::string_view(*found->second).substr(0, limit + 1);
  return Inflated::Whole;
}

bool WebCodecs::DecodeGb18030(std::string_view bytes, std::u16string& text) {
  text.resize(bytes.size());
  const int units = tw_decode_gb18030(bytes.data(), static_cast<int>(bytes.size()), text.data());
  if (units < 0) {
    text.clear();
    return false;
  }
  text.resize(static_cast<std::size_t>(units));
  return true;
}

}  // namespace tessorin::web
