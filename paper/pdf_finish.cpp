#include "pdf_finish.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QTimeZone>
#include <map>
#include <set>
#include <stdexcept>

namespace tessorin::paper {
namespace {

using Handle = QPDFObjectHandle;

// ---- ToUnicode maps ---------------------------------------------------------------------------
//
// The toolkit maps each glyph to the lowest code point the font gives it. Noto Sans CJK draws the
// Kangxi radicals with the glyphs of the ideographs, so 生 came back as ⽣ (U+2F63) and a space as
// a tab. Each glyph is mapped back to the character that was drawn with it.

using CharacterMap = std::map<unsigned, QString>;  // character id -> its text

unsigned HexValue(const std::string& hex) {
  return static_cast<unsigned>(std::stoul(hex, nullptr, 16));
}

QString HexText(const std::string& hex) {
  QString text;
  for (std::size_t at = 0; at + 4 <= hex.size(); at += 4) {
    text += QChar(static_cast<char16_t>(HexValue(hex.substr(at, 4))));
  }
  return text;
}

std::string TextHex(const QString& text) {
  std::string hex;
  for (const QChar unit : text) {
    char four[5];
    std::snprintf(four, sizeof four, "%04X", unit.unicode());
    hex += four;
  }
  return hex;
}

// The CMap's tokens: hex strings (without their brackets), '[', ']' and words.
std::vector<std::string> Tokens(const std::string& cmap) {
  std::vector<std::string> tokens;
  for (std::size_t at = 0; at < cmap.size();) {
    const char c = cmap[at];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++at;
    } else if (c == '<' && at + 1 < cmap.size() && cmap[at + 1] != '<') {
      const std::size_t end = cmap.find('>', at);
      tokens.push_back("<" + cmap.substr(at + 1, end - at - 1));
      at = end == std::string::npos ? cmap.size() : end + 1;
    } else if (c == '[' || c == ']') {
      tokens.emplace_back(1, c);
      ++at;
    } else {
      std::size_t end = at;
      while (end < cmap.size() && std::isspace(static_cast<unsigned char>(cmap[end])) == 0 &&
             cmap[end] != '<' && cmap[end] != '[' && cmap[end] != ']') {
        ++end;
      }
      tokens.push_back(cmap.substr(at, std::max<std::size_t>(end - at, 1)));
      at = std::max(end, at + 1);
    }
  }
  return tokens;
}

bool IsHex(const std::string& token) { return !token.empty() && token[0] == '<'; }

CharacterMap ReadCMap(const std::string& cmap) {
  const std::vector<std::string> t = Tokens(cmap);
  CharacterMap map;
  std::string section;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == "beginbfchar" || t[i] == "beginbfrange") {
      section = t[i];
    } else if (t[i] == "endbfchar" || t[i] == "endbfrange") {
      section.clear();
    } else if (section == "beginbfchar" && i + 1 < t.size() && IsHex(t[i]) && IsHex(t[i + 1])) {
      map[HexValue(t[i].substr(1))] = HexText(t[i + 1].substr(1));
      ++i;
    } else if (section == "beginbfrange" && i + 2 < t.size() && IsHex(t[i]) && IsHex(t[i + 1])) {
      const unsigned lo = HexValue(t[i].substr(1));
      const unsigned hi = HexValue(t[i + 1].substr(1));
      i += 2;
      if (t[i] == "[") {
        for (unsigned code = lo; ++i < t.size() && IsHex(t[i]); ++code) {
          map[code] = HexText(t[i].substr(1));
        }
      } else if (IsHex(t[i])) {
        const QString first = HexText(t[i].substr(1));
        for (unsigned code = lo; code <= hi && !first.isEmpty(); ++code) {
          QString text = first;
          text.back() = QChar(static_cast<char16_t>(first.back().unicode() + (code - lo)));
          map[code] = text;
        }
      }
    }
  }
  return map;
}

std::string WriteCMap(const CharacterMap& map) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto entry = map.begin();
  while (entry != map.end()) {
    std::string block;
    int count = 0;
    for (; entry != map.end() && count < 100; ++entry, ++count) {  // 100 at most per block
      char code[8];
      std::snprintf(code, sizeof code, "%04X", entry->first);
      block += "<" + std::string(code) + "> <" + TextHex(entry->second) + ">\n";
    }
    out += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
  }
  return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

quint32 GlyphOf(const QRawFont& font, const QString& text) {
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  return glyphs.size() == 1 ? glyphs.front() : 0;
}

// Each entry whose character was not drawn, but shares its glyph with one that was, names the
// drawn one instead.
bool MapToDrawn(CharacterMap& map, const DrawnCharacters& drawn, const QRawFont& font) {
  QHash<quint32, QString> drawnByGlyph;
  for (const char32_t c : drawn.InOrder()) {
    const QString text = QString::fromUcs4(&c, 1);
    const quint32 glyph = GlyphOf(font, text);
    if (glyph != 0 && (!drawnByGlyph.contains(glyph) || c == u' ')) {
      drawnByGlyph.insert(glyph, text);
    }
  }
  bool changed = false;
  for (auto& [code, text] : map) {
    const QList<uint> points = text.toUcs4();
    if (points.size() == 1 && drawn.Contains(points.front())) {
      continue;
    }
    const auto replacement = drawnByGlyph.constFind(GlyphOf(font, text));
    if (replacement != drawnByGlyph.cend() && *replacement != text) {
      text = *replacement;
      changed = true;
    }
  }
  return changed;
}

// The toolkit leaves out of the map the glyphs of characters beyond the Basic Multilingual
// Plane (赵孟𫖯 would copy as 赵孟). Its font subset numbers glyphs from 1 in the order they are
// first drawn, so replaying the drawing order names every glyph. The replay is trusted only
// when it agrees with every entry the toolkit did write; then the missing ones are added.
bool AddLeftOut(CharacterMap& map, const DrawnCharacters& drawn, const QRawFont& font) {
  std::map<unsigned, QString> replayed;
  QSet<quint32> numbered;
  unsigned next = 1;
  for (const char32_t c : drawn.InOrder()) {
    const QString text = QString::fromUcs4(&c, 1);
    const quint32 glyph = GlyphOf(font, text);
    if (glyph != 0 && !numbered.contains(glyph)) {
      numbered.insert(glyph);
      replayed.emplace(next++, text);
    }
  }
  for (const auto& [code, text] : map) {
    const auto found = replayed.find(code);
    if (code != 0 &&
        (found == replayed.end() || GlyphOf(font, found->second) != GlyphOf(font, text))) {
      return false;
    }
  }
  bool added = false;
  for (const auto& [code, text] : replayed) {
    added = map.emplace(code, text).second || added;
  }
  return added;
}

bool IsSheetFont(Handle font) {
  return font.isDictionary() && font.getKey("/BaseFont").isName() &&
         font.getKey("/BaseFont").getName().find("NotoSansMonoCJK") != std::string::npos &&
         font.getKey("/ToUnicode").isStream();
}

void FixTextMaps(QPDF& pdf, const QFont& drawnIn, const DrawnCharacters& drawn) {
  const QRawFont font = QRawFont::fromFont(drawnIn);
  std::set<QPDFObjGen> done;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    Handle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    if (!fonts.isDictionary()) {
      continue;
    }
    for (const std::string& key : fonts.getKeys()) {
      Handle toUnicode = fonts.getKey(key).getKey("/ToUnicode");
      if (!IsSheetFont(fonts.getKey(key)) || !done.insert(toUnicode.getObjGen()).second) {
        continue;
      }
      const std::shared_ptr<Buffer> data = toUnicode.getStreamData(qpdf_dl_generalized);
      CharacterMap map =
          ReadCMap(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
      const bool added = AddLeftOut(map, drawn, font);
      if (MapToDrawn(map, drawn, font) || added) {
        toUnicode.replaceStreamData(WriteCMap(map), Handle::newNull(), Handle::newNull());
      }
    }
  }
}

// ---- Information and bookmarks ----------------------------------------------------------------

Handle Text(const QString& text) { return Handle::newUnicodeString(text.toStdString()); }

std::string PdfDate(const QDateTime& when) {
  return "D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

void SetInformation(QPDF& pdf, const PdfFinish& finish) {
  Handle trailer = pdf.getTrailer();
  Handle info = trailer.getKey("/Info");
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(Handle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  info.replaceKey("/Title", Text(finish.title));
  info.replaceKey("/Creator", Text(finish.creator));
  info.replaceKey("/CreationDate", Handle::newString(PdfDate(finish.created)));
}

// Links `items` as the children of `parent`, in order.
void Link(Handle parent, const std::vector<Handle>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    Handle item = items[i];
    item.replaceKey("/Parent", parent);
    if (i > 0) {
      item.replaceKey("/Prev", items[i - 1]);
    }
    if (i + 1 < items.size()) {
      item.replaceKey("/Next", items[i + 1]);
    }
  }
  if (!items.empty()) {
    parent.replaceKey("/First", items.front());
    parent.replaceKey("/Last", items.back());
    parent.replaceKey("/Count", Handle::newInteger(static_cast<long long>(items.size())));
  }
}

// A destination on `page`, `topPoints` below the top edge of its paper, at the reader's zoom.
Handle Destination(Handle page, double topPoints) {
  Handle box = page.getKey("/MediaBox");
  const double height =
      box.isArray() && box.getArrayNItems() == 4 ? box.getArrayItem(3).getNumericValue() : 842;
  Handle destination = Handle::newArray();
  destination.appendItem(page);
  destination.appendItem(Handle::newName("/XYZ"));
  destination.appendItem(Handle::newNull());
  destination.appendItem(Handle::newReal(height - topPoints, 2));
  destination.appendItem(Handle::newNull());
  return destination;
}

void AddBookmarks(QPDF& pdf, const std::vector<PdfBookmark>& bookmarks) {
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  std::vector<Handle> groups;
  std::vector<std::vector<Handle>> children;
  QString group;
  for (const PdfBookmark& mark : bookmarks) {
    if (mark.page < 0 || static_cast<std::size_t>(mark.page) >= pages.size()) {
      continue;
    }
    Handle page = pages[static_cast<std::size_t>(mark.page)].getObjectHandle();
    if (groups.empty() || mark.group != group) {
      group = mark.group;
      Handle entry = pdf.makeIndirectObject(Handle::newDictionary());
      entry.replaceKey("/Title", Text(group));
      // A group is a pupil (in a class file) or a part: it opens at the top of its first page,
      // as the sidebar shows the groups closed and a reader clicks those first.
      entry.replaceKey("/Dest", Destination(page, 0));
      groups.push_back(entry);
      children.emplace_back();
    }
    Handle item = pdf.makeIndirectObject(Handle::newDictionary());
    item.replaceKey("/Title", Text(mark.title));
    item.replaceKey("/Dest", Destination(page, mark.topPoints));
    children.back().push_back(item);
  }
  if (groups.empty()) {
    return;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    Link(groups[g], children[g]);
    groups[g].replaceKey("/Count", Handle::newInteger(-static_cast<long long>(children[g].size())));
  }
  Handle outlines = pdf.makeIndirectObject(Handle::parse("<< /Type /Outlines >>"));
  Link(outlines, groups);
  pdf.getRoot().replaceKey("/Outlines", outlines);
  pdf.getRoot().replaceKey("/PageMode", Handle::newName("/UseOutlines"));
}

// Adds what the toolkit's PDF lacks to `pdf`, read already, and writes it out as `writer` is set.
void Finish(QPDF& pdf, const PdfFinish& finish, QPDFWriter& writer) {
  FixTextMaps(pdf, finish.font, finish.drawn);
  SetInformation(pdf, finish);
  AddBookmarks(pdf, finish.bookmarks);
  writer.setDeterministicID(true);
  writer.write();
}

}  // namespace

QByteArray FinishPdf(const QByteArray& input, const PdfFinish& finish) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("sheets.pdf", input.constData(), static_cast<std::size_t>(input.size()));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    Finish(pdf, finish, writer);
    const std::shared_ptr<Buffer> output = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(output->getBuffer()),
            static_cast<qsizetype>(output->getSize())};
  } catch (const std::exception& fault) {
    throw std::runtime_error(std::string("cannot finish the PDF: ") + fault.what());
  }
}

void FinishPdfFile(const QString& drawnPath, std::FILE* output, const PdfFinish& finish) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(drawnPath).constData());
    QPDFWriter writer(pdf);
    writer.setOutputFile("finished.pdf", output, false);
    Finish(pdf, finish, writer);
  } catch (const std::exception& fault) {
    throw std::runtime_error(std::string("cannot finish the PDF: ") + fault.what());
  }
}

QDateTime CreationTime() {
  bool ok = false;
  const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
  return ok && seconds >= 0 ? QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
                            : QDateTime::currentDateTimeUtc();
}

}  // namespace tessorin::paper
