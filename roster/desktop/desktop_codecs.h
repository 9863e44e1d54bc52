#pragma once

#include "roster/codecs.h"

namespace tessorin::roster {

/// The desktop's codecs: zlib inflates, Qt decodes GB18030.
class DesktopCodecs final : public Codecs {
public:
  Inflated Inflate(std::size_t entry, std::string_view deflated, std::size_t limit,
                   std::string& scratch, std::string_view& part) override;
  bool DecodeGb18030(std::string_view bytes, std::u16string& text) override;
};

}  // namespace tessorin::roster
