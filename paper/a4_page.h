#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "version/tessorin_version.h"

namespace tessorin::paper {

/// What the PDFs name as their creator.
inline const QString kCreator = QStringLiteral("Tessorin ") + QLatin1String(kVersion);

/// A4 portrait with 15 mm margins, for PDFs and as the printer's first choice.
[[nodiscard]] inline QPageLayout A4Layout() {
  constexpr double kMarginMm = 15;
  return {QPageSize(QPageSize::A4), QPageLayout::Portrait,
          QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter};
}

}  // namespace tessorin::paper
