#include "xls_rows.h"

#include <freexl.h>

#include <QTemporaryFile>
#include <cmath>
#include <cstdint>

#include "compound_file.h"
#include "qt_text/qt_text.h"
#include "roster/rules/roster_limits.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

// The reading library sets aside a slot for every cell a sheet declares and an entry for every
// shared string, before any is read: these bounds keep that within a class list's needs.
constexpr std::uint64_t kMaxDeclaredCells = 2'000'000;
constexpr std::uint32_t kMaxSharedStrings = 1'000'000;

std::string_view Bytes(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::uint32_t Little(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int k = width - 1; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return value;
}

// What the workbook stream's records declare before anything is read.
struct Declared {
  std::uint64_t cells = 0;
  bool password = false;
  bool tooManyStrings = false;
};

Declared ScanRecords(std::string_view stream) {
  Declared declared;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::uint32_t type = Little(stream, at, 2);
    const std::size_t length = Little(stream, at + 2, 2);
    const std::string_view body = stream.substr(at + 4, length);
    if (type == 0x002F) {  // FILEPASS: the rest is encrypted
      declared.password = true;
    } else if (type == 0x0200 && body.size() >= 12) {  // DIMENSIONS, BIFF8
      // Slots go from the first row and column to the last, as the ends are written.
      declared.cells += std::uint64_t{Little(body, 4, 4)} * Little(body, 10, 2);
    } else if (type == 0x0200 && body.size() >= 8) {  // DIMENSIONS, older BIFF
      declared.cells += std::uint64_t{Little(body, 2, 2)} * Little(body, 6, 2);
    } else if (type == 0x00FC && body.size() >= 8) {  // SST
      declared.tooManyStrings = declared.tooManyStrings || Little(body, 4, 4) > kMaxSharedStrings;
    }
    at += 4 + length;
  }
  return declared;
}

std::optional<std::string> WorkbookStream(const QByteArray& bytes) {
  if (auto stream = CompoundStream(Bytes(bytes), u"Workbook")) {
    return stream;
  }
  return CompoundStream(Bytes(bytes), u"Book");  // Excel 5 and 95
}

// A number as a teacher sees it: whole numbers as their digits (a student number), others in
// their shortest form.
QString NumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return QString::number(static_cast<long long>(value));
  }
  return QString::number(value, 'g', 15);
}

class OpenWorkbook {
public:
  ~OpenWorkbook() {
    if (handle != nullptr) {
      freexl_close(handle);
    }
  }
  const void* handle = nullptr;
};

}  // namespace

bool IsEncryptedOfficeFile(const QByteArray& bytes) {
  if (!IsCompoundFile(Bytes(bytes))) {
    return false;
  }
  if (CompoundStream(Bytes(bytes), u"EncryptedPackage")) {
    return true;  // a password-protected .xlsx
  }
  const std::optional<std::string> stream = WorkbookStream(bytes);
  return stream && ScanRecords(*stream).password;
}

bool ReadXlsRows(const QByteArray& bytes, PupilCollector& pupils) {
  const std::optional<std::string> stream = WorkbookStream(bytes);
  if (!stream) {
    return pupils.Refuse({Kind::NotAWorkbook});
  }
  const Declared declared = ScanRecords(*stream);
  if (declared.password) {
    return pupils.Refuse({Kind::EncryptedWorkbook});
  }
  if (declared.cells > kMaxDeclaredCells || declared.tooManyStrings) {
    return pupils.Refuse({Kind::TooLarge});
  }
  // The library reads from a path: the bytes go to a private temporary file first.
  QTemporaryFile file;
  if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
    return pupils.Refuse({Kind::CannotRead, 0, {}, file.errorString().toStdU16String()});
  }
  OpenWorkbook workbook;
  unsigned int sheets = 0;
  if (freexl_open(QFile::encodeName(file.fileName()).constData(), &workbook.handle) != FREEXL_OK ||
      freexl_get_info(workbook.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK ||
      sheets == 0 || freexl_select_active_worksheet(workbook.handle, 0) != FREEXL_OK) {
    return pupils.Refuse({Kind::NotAWorkbook});
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(workbook.handle, &rows, &columns) != FREEXL_OK) {
    return pupils.Refuse({Kind::NotAWorkbook});
  }
  for (unsigned int r = 0; r < rows; ++r) {
    TableRow row{static_cast<int>(r) + 1, 0, {}};
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(workbook.handle, r, c, &cell) != FREEXL_OK) {
        return pupils.Refuse({Kind::NotAWorkbook});
      }
      QString text;
      if (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT) {
        text = QString::fromUtf8(cell.value.text_value);
      } else if (cell.type == FREEXL_CELL_INT) {
        text = QString::number(cell.value.int_value);
      } else if (cell.type == FREEXL_CELL_DOUBLE) {
        text = NumberText(cell.value.double_value);
      }
      AddCell(row, c, View(text));
    }
    if (!pupils.Add(std::move(row))) {
      return false;
    }
  }
  return true;
}

}  // namespace tessorin::roster
