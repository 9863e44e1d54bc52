#include "text_table.h"

#include <utility>

namespace tessorin::roster {
namespace {

// Where the line starting at `at` ends, and where the next one starts.
std::pair<std::size_t, std::size_t> LineEnd(std::u16string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of(u"\r\n", at);
  if (end == std::u16string_view::npos) {
    return {text.size(), text.size()};
  }
  const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
  return {end, end + (crlf ? 2 : 1)};
}

bool StartsAComment(std::u16string_view line) {
  const std::size_t first = line.find_first_not_of(u" \t\u3000");
  return first != std::u16string_view::npos && line[first] == u'#';
}

}  // namespace

bool ReadTabSeparated(std::u16string_view text, PupilCollector& pupils) {
  int line = 0;
  for (std::size_t at = 0; at < text.size() || line == 0;) {
    const auto [end, next] = LineEnd(text, at);
    TableRow row{++line, 0, {}};
    const std::u16string_view content = text.substr(at, end - at);
    for (std::size_t field = 0;; ++row.width) {
      const std::size_t tab = content.find(u'\t', field);
      AddCell(row, row.width, content.substr(field, tab - field));
      if (tab == std::u16string_view::npos) {
        ++row.width;
        break;
      }
      field = tab + 1;
    }
    if (!pupils.Add(std::move(row))) {
      return false;
    }
    at = next;
  }
  return true;
}

bool ReadCommaSeparated(std::u16string_view text, PupilCollector& pupils) {
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    TableRow row{line, 0, {}};
    const auto [lineEnd, lineNext] = LineEnd(text, at);
    if (StartsAComment(text.substr(at, lineEnd - at))) {
      AddCell(row, 0, text.substr(at, lineEnd - at));
      row.width = 1;
      at = lineNext;
      ++line;
    } else {
      CellText field;
      bool quoted = false;
      bool inQuotes = false;
      bool ended = false;
      while (!ended) {
        if (at >= text.size()) {
          if (inQuotes) {
            return pupils.Refuse({RosterProblem::Kind::UnclosedQuote, row.line});
          }
          ended = true;
          break;
        }
        const char16_t c = text[at];
        if (inQuotes) {
          if (c == u'"' && at + 1 < text.size() && text[at + 1] == u'"') {
            field.Append(u"\"");
            at += 2;
          } else if (c == u'"') {
            inQuotes = false;
            ++at;
          } else if (c == u'\r' || c == u'\n') {
            // A line break inside quotes is part of the field: LF, whatever the file used.
            field.Append(u"\n");
            at = LineEnd(text, at).second;
            ++line;
          } else {
            field.Append(text.substr(at, 1));
            ++at;
          }
        } else if (c == u'"' && field.Empty() && !quoted) {
          inQuotes = quoted = true;
          ++at;
        } else if (c == u',') {
          field.AddTo(row, row.width++);
          quoted = false;
          ++at;
        } else if (c == u'\r' || c == u'\n') {
          at = LineEnd(text, at).second;
          ++line;
          ended = true;
        } else {
          // Runs of plain characters go in one piece.
          const std::size_t run = text.find_first_of(u",\"\r\n", at + 1);
          const std::size_t stop = run == std::u16string_view::npos ? text.size() : run;
          field.Append(text.substr(at, stop - at));
          at = stop;
        }
      }
      field.AddTo(row, row.width++);
    }
    if (!pupils.Add(std::move(row))) {
      return false;
    }
  }
  return true;
}

}  // namespace tessorin::roster
