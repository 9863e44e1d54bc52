#pragma once

// A PDF's bookmarks as a reader's sidebar shows them, read with libqpdf.

#include <QString>
#include <vector>

namespace tessorin::testing {

/// One bookmark: its title, the page it leads to (from 0), and the bookmarks under it.
struct Bookmark {
  QString title;
  int page = -1;
  std::vector<Bookmark> children;
};

/// The top-level bookmarks of the PDF at `path`.
[[nodiscard]] std::vector<Bookmark> PdfBookmarks(const QString& path);

}  // namespace tessorin::testing
