#include "package_path.h"

#include <vector>

namespace tessorin::roster {

std::optional<std::string> PartOfTarget(std::string_view base, std::u16string_view target) {
  std::string path;
  for (const char16_t c : target) {
    if (c >= 0x80 || c < 0x20 || c == u'\\' || c == u':' || c == u'%' || c == u'?' || c == u'#') {
      return std::nullopt;  // part names in workbooks are plain ASCII paths
    }
    path += static_cast<char>(c);
  }
  if (path.empty()) {
    return std::nullopt;
  }
  std::vector<std::string> segments;
  std::string_view rest = path;
  if (rest.starts_with('/')) {
    rest.remove_prefix(1);
  } else {
    for (std::size_t at = 0; at < base.size();) {
      const std::size_t slash = base.find('/', at);
      segments.emplace_back(base.substr(at, slash - at));
      at = slash == std::string_view::npos ? base.size() : slash + 1;
    }
  }
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment == "..") {
      if (segments.empty()) {
        return std::nullopt;
      }
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.emplace_back(segment);
    }
  }
  std::string part;
  for (const std::string& segment : segments) {
    part += (part.empty() ? "" : "/") + segment;
  }
  if (part.empty()) {
    return std::nullopt;
  }
  return part;
}

}  // namespace tessorin::roster
