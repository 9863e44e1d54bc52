#include "text_table.h"

#include <algorithm>
#include <utility>

#include "column_words.h"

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

// Whether a line holds `mark` outside quotes.
bool HoldsOutsideQuotes(std::u16string_view line, char16_t mark) {
  bool quoted = false;
  for (const char16_t c : line) {
    quoted = c == u'"' ? !quoted : quoted;
    if (!quoted && c == mark) {
      return true;
    }
  }
  return false;
}

// What separates the fields: a comma, or a semicolon (as spreadsheets write CSV where the
// comma is the decimal mark) when the header row says so (a name header among its
// semicolon-separated fields) or every line of the list has semicolons and no commas.
char16_t FieldSeparator(std::u16string_view text) {
  bool every = true;
  bool any = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto [end, next] = LineEnd(text, at);
    const std::u16string_view line = text.substr(at, end - at);
    at = next;
    if (line.find_first_not_of(u" \t\u3000") == std::u16string_view::npos || StartsAComment(line)) {
      continue;
    }
    const bool semicolons = HoldsOutsideQuotes(line, u';');
    const bool commas = HoldsOutsideQuotes(line, u',');
    if (semicolons && !commas && !any) {
      for (std::size_t field = 0; field <= line.size();) {
        const std::size_t stop = std::min(line.find(u';', field), line.size());
        if (HeaderRole(line.substr(field, stop - field)) == ColumnRole::Name) {
          return u';';
        }
        field = stop + 1;
      }
    }
    any = true;
    every = every && semicolons && !commas;
    if (!every) {
      return u',';
    }
  }
  return any ? u';' : u',';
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
  const char16_t separator = FieldSeparator(text);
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
        } else if (c == separator) {
          field.AddTo(row, row.width++);
          quoted = false;
          ++at;
        } else if (c == u'\r' || c == u'\n') {
          at = LineEnd(text, at).second;
          ++line;
          ended = true;
        } else {
          // Runs of plain characters go in one piece.
          const char16_t stops[] = {separator, u'"', u'\r', u'\n', 0};
          const std::size_t run = text.find_first_of(stops, at + 1);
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
