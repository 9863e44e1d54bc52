#include "xls_rows.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "biff_records.h"
#include "compound_file.h"
#include "roster/rules/sheet_choice.h"
#include "shared_strings.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

enum Record : std::uint16_t {
  kFormula = 0x0006,
  kEndOfFile = 0x000A,
  kPassword = 0x002F,  // FILEPASS: the rest is encrypted
  kContinue = 0x003C,
  kSheet = 0x0085,            // BOUNDSHEET
  kMultipleNumbers = 0x00BD,  // MULRK
  kSharedStrings = 0x00FC,    // SST
  kSharedString = 0x00FD,     // LABELSST
  kNumber = 0x0203,
  kLabel = 0x0204,
  kFormulaText = 0x0207,    // STRING: a formula's text result
  kCompactNumber = 0x027E,  // RK
  kBeginning = 0x0809,      // BOF
};

constexpr std::uint32_t kBiff8 = 0x0600;

std::optional<std::string> WorkbookStream(std::string_view bytes) {
  if (auto stream = CompoundStream(bytes, u"Workbook")) {
    return stream;
  }
  return CompoundStream(bytes, u"Book");  // Excel 5 and 95
}

// A number as a teacher sees it: whole numbers as their digits (a student number), others in
// their shortest form.
std::u16string NumberText(double value) {
  std::string text;
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    text = std::to_string(static_cast<long long>(value));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    text = buffer;
  }
  return {text.begin(), text.end()};
}

// An RK value: 30 bits of a whole number or of a double's top, perhaps to be divided by 100.
double CompactNumber(std::uint32_t rk) {
  double value = 0;
  if ((rk & 0x02) != 0) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCU) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) != 0 ? value / 100 : value;
}

double DoubleAt(std::string_view body, std::size_t at) {
  const std::uint64_t bits =
      LittleEndian(body, at, 4) | static_cast<std::uint64_t>(LittleEndian(body, at + 4, 4)) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A worksheet as the workbook lists it: its name and where its records start.
struct Sheet {
  std::u16string name;
  std::uint32_t offset = 0;
};

// The string table and the worksheets, from the workbook's global records.
struct Globals {
  SharedStrings strings;
  std::vector<Sheet> sheets;
};

// A BOUNDSHEET's name: its length, whether its characters take two bytes, then them.
std::u16string SheetName(std::string_view body) {
  CellText name;
  BiffReader reader({body.substr(6)});
  std::uint32_t length = 0;
  std::uint32_t flags = 0;
  if (reader.Number(1, length) && reader.Number(1, flags) &&
      reader.Characters(length, (flags & 1) != 0, name)) {
    TableRow holder;
    name.AddTo(holder, 0);
    return holder.cells.empty() ? std::u16string() : holder.cells.front().text;
  }
  return {};
}

bool ReadGlobals(const std::vector<BiffRecord>& records, Globals& globals, PupilCollector& pupils) {
  for (std::size_t i = 0; i < records.size() && records[i].type != kEndOfFile; ++i) {
    const BiffRecord& record = records[i];
    if (record.type == kPassword) {
      return pupils.Refuse({Kind::EncryptedWorkbook});
    }
    if (record.type == kSheet && record.body.size() >= 6 && record.body[5] == 0 &&
        static_cast<int>(globals.sheets.size()) < kMaxSheetsLookedAt) {  // 0: a worksheet
      globals.sheets.push_back({SheetName(record.body), LittleEndian(record.body, 0, 4)});
    }
    if (record.type != kSharedStrings) {
      continue;
    }
    std::vector<std::string_view> pieces{record.body};
    for (std::size_t next = i + 1; next < records.size() && records[next].type == kContinue;
         ++next) {
      pieces.push_back(records[next].body);
    }
    BiffReader reader(std::move(pieces));
    std::uint32_t total = 0;
    std::uint32_t unique = 0;
    if (!reader.Number(4, total) || !reader.Number(4, unique)) {
      return pupils.Refuse({Kind::NotAWorkbook});
    }
    if (unique > SharedStrings::kMaxStrings) {
      return pupils.Refuse({Kind::TooLarge});
    }
    for (std::uint32_t s = 0; s < unique; ++s) {
      CellText text;
      if (!reader.String(2, text)) {
        return pupils.Refuse({Kind::NotAWorkbook});
      }
      (void)globals.strings.Add(text);
    }
  }
  return true;
}

// Streams a worksheet's rows to the pupils. Excel writes cells row by row; a cell that goes
// back to an earlier row means a damaged file.
class SheetRows {
public:
  SheetRows(const SharedStrings& strings, PupilCollector& pupils)
      : strings_(strings), pupils_(pupils) {}

  bool Take(const BiffRecord& record) {
    const std::string_view body = record.body;
    if (body.size() < 6) {
      return true;
    }
    const auto row = static_cast<int>(LittleEndian(body, 0, 2));
    const auto column = static_cast<int>(LittleEndian(body, 2, 2));
    switch (record.type) {
      case kSharedString:
        return Cell(row) && (AddSharedCell(row_, column, strings_, LittleEndian(body, 6, 4)), true);
      case kLabel: {
        CellText text;
        BiffReader reader({body.substr(6)});
        if (!Cell(row) || !reader.String(2, text)) {
          return pupils_.Refuse({Kind::NotAWorkbook});
        }
        text.AddTo(row_, column);
        return true;
      }
      case kNumber:
        return Number(row, column, DoubleAt(body, 6));
      case kCompactNumber:
        return Number(row, column, CompactNumber(LittleEndian(body, 6, 4)));
      case kMultipleNumbers:
        for (std::size_t at = 4; at + 6 + 2 <= body.size(); at += 6) {
          if (!Number(row, column + static_cast<int>((at - 4) / 6),
                      CompactNumber(LittleEndian(body, at + 2, 4)))) {
            return false;
          }
        }
        return true;
      case kFormula:
        // A text result follows in its own record; a number is kept here. 0xFFFF in the top
        // bytes marks a result that is no number.
        if (LittleEndian(body, 12, 2) == 0xFFFF) {
          pendingText_ = {row, column};
          return Cell(row);
        }
        return Number(row, column, DoubleAt(body, 6));
      default:
        return true;
    }
  }

  bool TakeFormulaText(const BiffRecord& record) {
    if (!pendingText_) {
      return true;
    }
    CellText text;
    BiffReader reader({record.body});
    if (reader.String(2, text)) {
      text.AddTo(row_, pendingText_->second);
    }
    pendingText_.reset();
    return true;
  }

  bool Finish() { return row_.line == 0 || pupils_.Add(std::move(row_)); }

private:
  bool Cell(int row) {
    const int line = row + 1;
    if (line == row_.line) {
      return true;
    }
    if (line < row_.line) {
      return pupils_.Refuse({Kind::NotAWorkbook});
    }
    if (row_.line > 0 && !pupils_.Add(std::move(row_))) {
      return false;
    }
    row_ = TableRow{line, 0, {}};
    return true;
  }

  bool Number(int row, int column, double value) {
    if (!Cell(row)) {
      return false;
    }
    AddCell(row_, column, NumberText(value));
    return true;
  }

  const SharedStrings& strings_;
  PupilCollector& pupils_;
  TableRow row_;
  std::optional<std::pair<int, int>> pendingText_;
};

}  // namespace

bool IsEncryptedOfficeFile(std::string_view bytes) {
  if (!IsCompoundFile(bytes)) {
    return false;
  }
  return CompoundStream(bytes, u"EncryptedPackage").has_value();
}

namespace {

// Feeds one worksheet's rows to `pupils`; a damaged sheet refuses them.
void ReadSheet(const std::string& stream, const Sheet& at, const SharedStrings& strings,
               PupilCollector& pupils) {
  if (at.offset >= stream.size()) {
    pupils.Refuse({Kind::NotAWorkbook});
    return;
  }
  const std::vector<BiffRecord> sheet = BiffRecords(stream, at.offset);
  if (sheet.empty() || sheet.front().type != kBeginning) {
    pupils.Refuse({Kind::NotAWorkbook});
    return;
  }
  SheetRows rows(strings, pupils);
  for (std::size_t i = 1; i < sheet.size() && sheet[i].type != kEndOfFile; ++i) {
    const bool taken =
        sheet[i].type == kFormulaText ? rows.TakeFormulaText(sheet[i]) : rows.Take(sheet[i]);
    if (!taken) {
      return;
    }
  }
  static_cast<void>(rows.Finish());
}

}  // namespace

bool ReadXlsRows(std::string_view bytes, PupilCollector& pupils, std::u16string& sheetName) {
  const std::optional<std::string> stream = WorkbookStream(bytes);
  if (!stream) {
    return pupils.Refuse({Kind::NotAWorkbook});
  }
  const std::vector<BiffRecord> globalRecords = BiffRecords(*stream, 0);
  if (globalRecords.empty() || globalRecords.front().type != kBeginning) {
    return pupils.Refuse({Kind::NotAWorkbook});
  }
  if (LittleEndian(globalRecords.front().body, 0, 2) != kBiff8) {
    return pupils.Refuse({Kind::UnsupportedFormat, 0, {}, u"Excel 95"});
  }
  Globals globals;
  if (!ReadGlobals(globalRecords, globals, pupils)) {
    return false;
  }
  if (globals.sheets.empty()) {
    return pupils.Refuse({Kind::MissingPart});
  }
  const int chosen = ChooseSheet(
      pupils, static_cast<int>(globals.sheets.size()), [&](int sheet, PupilCollector& collector) {
        ReadSheet(*stream, globals.sheets[static_cast<std::size_t>(sheet)], globals.strings,
                  collector);
      });
  if (chosen > 0) {
    sheetName = globals.sheets[static_cast<std::size_t>(chosen)].name;
  }
  return true;
}

}  // namespace tessorin::roster
