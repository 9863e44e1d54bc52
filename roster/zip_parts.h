#pragma once

#include <quazip/quazip.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <functional>

#include "roster/rules/roster_problem.h"

namespace tessorin::roster {

/// The parts of a zipped workbook (.xlsx, .ods), each read as a stream of XML tokens in small
/// pieces: never more in all than kMaxUnpackedBytes, whatever sizes the archive declares, and
/// never a whole part in memory. Any XML error, a document type declaration (the way to
/// entity bombs) or a part cut short refuses the workbook, naming the part and the line.
class ZipParts {
public:
  explicit ZipParts(const QByteArray& archive);

  [[nodiscard]] bool Open(RosterProblem& problem);
  [[nodiscard]] bool Has(const QString& name);

  /// Calls `step` for every token of the part; false when the part is broken or `step` says
  /// stop (returning false). A missing part is a MissingPart problem.
  using Step = std::function<bool(const QXmlStreamReader&)>;
  [[nodiscard]] bool ReadXml(const QString& name, const Step& step, RosterProblem& problem);

private:
  QBuffer buffer_;  // only read, never written
  QuaZip zip_;
  qint64 unpacked_ = 0;
};

}  // namespace tessorin::roster
