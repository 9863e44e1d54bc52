#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "marks/rules/run_record.h"
#include "paper/plan/paper_parts.h"

namespace tessorin::paper {

/// A pupil of a class run as its record keeps them: their class, name and set.
struct RecordedPupil {
  QString classText;
  QString nameText;
  std::uint64_t set = 1;
  std::optional<SetAim> aim{};
};

/// The record a class run leaves beside its PDFs, so that its marks can name every problem each
/// pupil had: the pupils numbered from `firstNumber` as their files are, the class as the pages
/// print it, today's date (SOURCE_DATE_EPOCH's, when set, as the PDFs take theirs).
[[nodiscard]] marks::RunRecord ClassRunRecord(const std::vector<RecordedPupil>& pupils,
                                              int firstNumber, std::uint32_t seed, bool sameSet,
                                              const PaperLayout& layout, Parts parts,
                                              int classFiles);

/// The record's file name, as a QString.
[[nodiscard]] QString RunRecordFileName();

/// The record's bytes, as the file holds them.
[[nodiscard]] QByteArray RunRecordBytes(const marks::RunRecord& record);

}  // namespace tessorin::paper
