#include "text_blocks.h"

namespace tessorin::paper {

std::vector<TextBlock> TextBlocks(std::u16string_view text) {
  std::vector<TextBlock> blocks;
  TextBlock block;
  const auto endLine = [&](std::size_t from, std::size_t to) {
    if (to > from) {
      block.push_back(text.substr(from, to - from));
    } else if (!block.empty()) {
      blocks.push_back(std::move(block));
      block.clear();
    }
  };
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit == u'\r' || unit == u'\n' || unit == u'\u2028' || unit == u'\u2029') {
      endLine(start, at);
      if (unit == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
        ++at;
      }
      start = at + 1;
    }
  }
  endLine(start, text.size());
  endLine(0, 0);
  return blocks;
}

}  // namespace tessorin::paper
