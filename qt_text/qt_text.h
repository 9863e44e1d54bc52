#pragma once

// Between Qt's QString and the core's UTF-16 text: both are UTF-16 code units, so nothing is
// converted, only viewed or copied.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace tessorin {

/// The QString's code units as the core takes them; valid while the QString lives unchanged.
[[nodiscard]] inline std::u16string_view View(const QString& text) noexcept {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

/// A QStringView's code units as the core takes them.
[[nodiscard]] inline std::u16string_view View(QStringView text) noexcept {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

/// A QString holding the same code units.
[[nodiscard]] inline QString ToQString(std::u16string_view text) {
  return QStringView(text).toString();
}

}  // namespace tessorin
