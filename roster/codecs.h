#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessorin::roster {

/// What each platform supplies to the class-list reader, and nothing more: inflating a zip
/// part (zlib on the desktop, the browser's DecompressionStream on the web) and decoding
/// GB18030 (the toolkit on the desktop, TextDecoder on the web). Everything else, from the
/// zip directory to the pupils, is the reader's own and the same everywhere.
class Codecs {
public:
  virtual ~Codecs() = default;

  enum class Inflated {
    Whole,    // `part` holds the part, at most `limit` + 1 bytes of it
    Broken,   // the deflated data is damaged
    Pending,  // not inflated yet (the web inflates asynchronously and reads again)
  };
  /// Inflates zip entry number `entry` (its raw deflate data), stopping after `limit` + 1
  /// bytes: the reader checks the size and the checksum. `part` views the result, in
  /// `scratch` or in the codecs' own keeping, until the next call.
  virtual Inflated Inflate(std::size_t entry, std::string_view deflated, std::size_t limit,
                           std::string& scratch, std::string_view& part) = 0;

  /// Decodes the whole of `bytes` as GB18030; false when they are not GB18030.
  virtual bool DecodeGb18030(std::string_view bytes, std::u16string& text) = 0;
};

}  // namespace tessorin::roster
