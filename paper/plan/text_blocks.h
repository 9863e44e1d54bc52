#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessorin::paper {

/// The lines of one worksheet page, or of any run of non-empty lines.
using TextBlock = std::vector<std::u16string_view>;

/// A built text's lines in blocks: the runs of non-empty lines between its empty ones. Every
/// line break ends a line (CR LF, a lone CR or LF, U+2028, U+2029), so nothing a text holds can
/// merge two lines or drop one. The lines view `text`, which must outlive them.
[[nodiscard]] std::vector<TextBlock> TextBlocks(std::u16string_view text);

}  // namespace tessorin::paper
