#include "desktop_codecs.h"

#include <zlib.h>

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <climits>

namespace tessorin::roster {

Codecs::Inflated DesktopCodecs::Inflate(std::size_t /*entry*/, std::string_view deflated,
                                        std::size_t limit, std::string& out,
                                        std::string_view& part) {
  constexpr std::size_t kPiece = 64 << 10;
  out.clear();
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {  // raw deflate, as zip stores it
    return Inflated::Broken;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(deflated.size(), UINT_MAX));
  int status = Z_OK;
  // In pieces, and never more than one byte past the size the directory declares.
  while (status == Z_OK && out.size() <= limit) {
    const std::size_t piece = std::min(kPiece, limit + 1 - out.size());
    const std::size_t before = out.size();
    out.resize(before + piece);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(piece);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + piece - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) {
      break;  // the data ends before the stream does
    }
  }
  inflateEnd(&stream);
  part = out;
  return status == Z_STREAM_END || out.size() > limit ? Inflated::Whole : Inflated::Broken;
}

bool DesktopCodecs::DecodeGb18030(std::string_view bytes, std::u16string& text) {
  QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
  const QString decoded =
      decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (decoder.hasError()) {
    return false;
  }
  text = decoded.toStdU16String();
  return true;
}

}  // namespace tessorin::roster
