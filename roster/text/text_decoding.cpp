#include "text_decoding.h"

#include <algorithm>

#include "unicode.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

// What a strict UTF-8 reading of the bytes finds.
struct Utf8Scan {
  int wellFormedWide = 0;  // characters of three or four bytes: CJK, for one
  int broken = 0;          // ill-formed sequences
  int firstBrokenLine = 0;
};

Utf8Scan ScanUtf8(std::string_view bytes) {
  Utf8Scan scan;
  int line = 1;
  std::size_t lineCounted = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t broken = FirstBrokenUtf8(bytes.substr(at));
    const std::string_view good =
        bytes.substr(at, broken == std::string_view::npos ? bytes.size() - at : broken);
    scan.wellFormedWide += static_cast<int>(std::count_if(good.begin(), good.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0xE0;  // the lead byte of three or four
    }));
    if (broken == std::string_view::npos) {
      break;
    }
    ++scan.broken;
    if (scan.firstBrokenLine == 0) {
      line += static_cast<int>(std::count(bytes.begin() + static_cast<long>(lineCounted),
                                          bytes.begin() + static_cast<long>(at + broken), '\n'));
      scan.firstBrokenLine = line;
    }
    // Past the lead byte and any continuation bytes that belonged to it.
    at += broken + 1;
    while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80 &&
           static_cast<unsigned char>(bytes[at - 1]) >= 0xC0) {
      ++at;
    }
  }
  return scan;
}

// The line of code unit `at` in `text`, from 1.
int LineAt(std::u16string_view text, std::size_t at) {
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), u'\n')) +
         1;
}

bool DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& text,
                 RosterProblem& problem) {
  std::size_t broken = 0;
  text = FromUtf16Bytes(bytes, bigEndian, broken);
  if (broken != std::u16string::npos) {
    problem = {Kind::BrokenUtf16, LineAt(text, broken)};
    text.clear();
    return false;
  }
  if (bytes.size() % 2 != 0) {
    problem = {Kind::BrokenUtf16, LineAt(text, text.size())};
    text.clear();
    return false;
  }
  return true;
}

// UTF-16 saved without a byte-order mark: among the first characters, every other byte is NUL
// (Latin letters, digits, line breaks) and the others are not. Text in any 8-bit encoding
// holds no NUL at all.
bool LooksLikeUtf16(std::string_view bytes, bool& bigEndian) {
  const std::size_t probe = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 512);
  if (probe < 4) {
    return false;
  }
  int evenZeros = 0;
  int oddZeros = 0;
  for (std::size_t i = 0; i < probe; i += 2) {
    evenZeros += bytes[i] == 0 ? 1 : 0;
    oddZeros += bytes[i + 1] == 0 ? 1 : 0;
  }
  const int pairs = static_cast<int>(probe / 2);
  // Chinese characters have no NUL half, so ask only for some NULs, all on one side.
  constexpr int kFewest = 4;
  if (oddZeros >= kFewest && evenZeros == 0 && oddZeros * 8 >= pairs) {
    bigEndian = false;
  } else if (evenZeros >= kFewest && oddZeros == 0 && evenZeros * 8 >= pairs) {
    bigEndian = true;
  } else {
    return false;
  }
  // And what it reads as must be text: no controls but tabs and line breaks, no
  // noncharacters, no lone surrogates. A photo or a database is none.
  std::size_t broken = 0;
  const std::u16string units = FromUtf16Bytes(bytes.substr(0, probe), bigEndian, broken);
  return (broken == std::u16string::npos ||
          broken + 1 == units.size()) &&  // a pair cut by the probe
         std::none_of(units.begin(), units.end(), [](char16_t c) {
           return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c == 0xFFFE ||
                  c == 0xFFFF;
         });
}

// Whether the bytes keep GB18030's shape: ASCII, or a lead 0x81–0xFE then a second byte
// 0x40–0x7E or 0x80–0xFE, or a four-byte sequence of lead, digit, lead, digit. Checked here so
// that every platform's decoder is asked only about well-shaped text, and all agree on the
// rest (one decoder reads a lone 0x80 as the euro sign, another refuses it).
bool HasGb18030Shape(std::string_view bytes) {
  const auto at = [&](std::size_t i) -> unsigned {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100U;
  };
  const auto lead = [](unsigned b) { return b >= 0x81 && b <= 0xFE; };
  const auto digit = [](unsigned b) { return b >= 0x30 && b <= 0x39; };
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned first = at(i);
    if (first < 0x80) {
      ++i;
    } else if (!lead(first)) {
      return false;
    } else if (digit(at(i + 1))) {
      if (!lead(at(i + 2)) || !digit(at(i + 3))) {
        return false;
      }
      i += 4;
    } else {
      const unsigned second = at(i + 1);
      if (!((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))) {
        return false;
      }
      i += 2;
    }
  }
  return true;
}

// The text as its encoding gives it.
bool DecodeWhole(std::string_view bytes, Codecs& codecs, std::u16string& text,
                 RosterProblem& problem);

}  // namespace

bool DecodeText(std::string_view bytes, Codecs& codecs, std::u16string& text,
                RosterProblem& problem) {
  if (!DecodeWhole(bytes, codecs, text, problem)) {
    return false;
  }
  // A byte-order mark written twice (a program that adds one to a file that had one) is
  // still no part of the first cell.
  text.erase(0, std::min(text.find_first_not_of(u'\uFEFF'), text.size()));
  return true;
}

namespace {

bool DecodeWhole(std::string_view bytes, Codecs& codecs, std::u16string& text,
                 RosterProblem& problem) {
  text.clear();
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    return DecodeUtf16(bytes.substr(2), bytes.starts_with("\xFE\xFF"), text, problem);
  }
  bool bigEndian = false;
  if (LooksLikeUtf16(bytes, bigEndian)) {
    return DecodeUtf16(bytes, bigEndian, text, problem);
  }
  const bool marked = bytes.starts_with("\xEF\xBB\xBF");
  const std::string_view body = marked ? bytes.substr(3) : bytes;
  const Utf8Scan scan = ScanUtf8(body);
  if (scan.broken == 0) {
    AppendUtf8(body, text);
    return true;
  }
  if (!marked && scan.wellFormedWide < scan.broken && HasGb18030Shape(body) &&
      codecs.DecodeGb18030(body, text)) {
    return true;
  }
  text.clear();
  problem = {Kind::NotText, scan.firstBrokenLine};
  return false;
}

}  // namespace

}  // namespace tessorin::roster
