/*
 * Turns the raw bytes of a class list into text. A byte-order mark selects UTF-16 in either order
 * or UTF-8. Unmarked bytes are read as UTF-8 when a strict scan finds no ill-formed sequence;
 * otherwise they are tried as GB18030, but only when broken sequences outnumber well-formed wide
 * characters. ScanUtf8 gathers those counts and the first bad line, and DecodeUtf16 rejects lone
 * surrogates and an odd byte count. Each failure fills in the problem's kind and line.
 */
#include "text_decoding.h"

#include <QStringDecoder>

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

// What a strict UTF-8 reading of the bytes finds.
struct Utf8Scan {
  int wellFormedWide = 0;  // characters of three or four bytes: CJK, for one
  int broken = 0;          // ill-formed sequences
  // The line of the first broken sequence, from 1; 0 while none has been found.
  int firstBrokenLine = 0;
};

// The bytes a lead byte needs after it, and the range its first continuation may take.
bool LeadOf(unsigned char lead, int& more, unsigned char& low, unsigned char& high) {
  // Same lead-byte rules as the strict UTF-8 decoder: C0, C1 and F5 upward are refused, and the
  // first continuation after E0, ED, F0 or F4 is narrowed against overlong forms, surrogates and
  // values past U+10FFFF.
  low = 0x80;
  high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return false;
  }
  return true;
}

Utf8Scan ScanUtf8(QByteArrayView bytes) {
  Utf8Scan scan;
  int line = 1;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype size = bytes.size();
  for (qsizetype i = 0; i < size;) {
    const unsigned char lead = data[i];
    if (lead < 0x80) {
      // A newline byte can never be consumed as a continuation, which must be 0x80 or above, so
      // counting lines on ASCII bytes alone sees every one.
      line += lead == '\n' ? 1 : 0;
      ++i;
      continue;
    }
    int more = 0;
    unsigned char low = 0;
    unsigned char high = 0;
    qsizetype taken = 1;
    bool good = LeadOf(lead, more, low, high);
    // taken counts the lead plus each continuation that passed, so after a failure the scan
    // resumes at the first byte that did not fit: E4 B8 41 is one broken two-byte sequence, then
    // 41 is read as ASCII.
    for (int k = 1; good && k <= more; ++k) {
      const unsigned char next = i + k < size ? data[i + k] : 0;
      good = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
      taken += good ? 1 : 0;
    }
    if (good) {
      scan.wellFormedWide += more >= 2 ? 1 : 0;
    } else {
      ++scan.broken;
      // Keeps the earliest line; once set it is never overwritten.
      scan.firstBrokenLine = scan.firstBrokenLine > 0 ? scan.firstBrokenLine : line;
    }
    i += taken;
  }
  return scan;
}

// The line of code unit `at` in `text`, from 1.
int LineAt(QStringView text, qsizetype at) {
  // Counts newlines before `at`, so any unit on the first line gives 1.
  return static_cast<int>(text.first(at).count(u'\n')) + 1;
}

bool DecodeUtf16(QByteArrayView bytes, QStringConverter::Encoding order, QString& text,
                 RosterProblem& problem) {
  QStringDecoder decoder(order);
  // Only an even number of bytes is decoded; the odd byte is reported after the surrogate check,
  // so a lone surrogate earlier in the text is reported first.
  text = decoder(bytes.first(bytes.size() & ~qsizetype{1}));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (paired) {
      ++i;
    } else if (c.isSurrogate()) {
      problem = {Kind::BrokenUtf16, LineAt(text, i)};
      return false;
    }
  }
  if (bytes.size() % 2 != 0) {
    // An odd byte is charged to the last line of the decoded text.
    problem = {Kind::BrokenUtf16, LineAt(text, text.size())};
    return false;
  }
  return true;
}

}  // namespace

bool DecodeText(const QByteArray& bytes, QString& text, RosterProblem& problem) {
  const QByteArrayView view(bytes);
  // FF FE marks little-endian and FE FF big-endian UTF-16; the two mark bytes are dropped before
  // decoding.
  if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
    const auto order =
        view.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    return DecodeUtf16(view.sliced(2), order, text, problem);
  }
  // A UTF-8 mark is dropped, and it rules out the GB18030 attempt below.
  const bool marked = view.startsWith("\xEF\xBB\xBF");
  const QByteArrayView body = marked ? view.sliced(3) : view;
  const Utf8Scan scan = ScanUtf8(body);
  if (scan.broken == 0) {
    text = QString::fromUtf8(body);
    return true;
  }
  // With 40 well-formed wide characters and 1 broken sequence the bytes stay UTF-8 and are
  // refused; with 0 wide and 3 broken, GB18030 is tried.
  if (!marked && scan.wellFormedWide < scan.broken) {
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    text = gb18030(body);
    if (!gb18030.hasError()) {
      return true;
    }
  }
  // Failure leaves text empty and reports NotText at the first broken UTF-8 line, even when
  // GB18030 was tried and failed.
  text.clear();
  problem = {Kind::NotText, scan.firstBrokenLine};
  return false;
}

}  // namespace tessorin::roster
