#include "text_decoding.h"

#include <QList>
#include <QStringDecoder>
#include <optional>

namespace tessorin::roster {
namespace {

std::optional<QString> Decode(QStringDecoder decoder, QByteArrayView bytes) {
  QString text = decoder(bytes);
  if (decoder.hasError()) {
    return std::nullopt;
  }
  return text;
}

QStringDecoder Gb18030() { return QStringDecoder("GB18030", QStringDecoder::Flag::Stateless); }

}  // namespace

bool DecodeText(const QByteArray& bytes, QString& text, int& badLine) {
  badLine = 0;
  // A byte-order mark says which; the decoder then drops it.
  if (const std::optional<QStringConverter::Encoding> marked =
          QStringConverter::encodingForData(bytes)) {
    if (auto decoded = Decode(QStringDecoder(*marked), bytes)) {
      text = *decoded;
      return true;
    }
  }
  for (const bool utf8 : {true, false}) {
    if (auto decoded = Decode(utf8 ? QStringDecoder(QStringDecoder::Utf8) : Gb18030(), bytes)) {
      text = *decoded;
      return true;
    }
  }
  // The first line that is neither: a file mixing the two still names a line to look at.
  const QList<QByteArray> lines = bytes.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!Decode(QStringDecoder(QStringDecoder::Utf8), lines[i]) && !Decode(Gb18030(), lines[i])) {
      badLine = static_cast<int>(i) + 1;
      break;
    }
  }
  return false;
}

}  // namespace tessorin::roster
