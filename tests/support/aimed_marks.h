#pragma once

// A marks database such as a teacher's is after ten days of marking: 王小明 got divisions with
// remainder wrong, 李小红 got nothing wrong, and 张三 was never marked.

#include <QString>
#include <string>
#include <vector>

#include "marks/rules/marks_file.h"
#include "marks/rules/run_record.h"
#include "marks/store/marks_store.h"

namespace tessorin::testing {

/// The day of the latest mark (made at midday UTC: the same day in any school's time zone).
inline constexpr const char* kLastMarkedDay = "2026-11-10";

/// Writes the marks of 四(2)班 into a new database at `path`; false when it cannot.
[[nodiscard]] inline bool WriteAimedMarks(const QString& path) {
  marks::RunRecord run;
  run.key = {"四(2)班", 5, 1, false};
  run.date = "2026-11-01";
  run.program = "Tessorin 1.00";
  run.pupils = marks::NumberedPupils({"王小明", "李小红", "张三"}, 1, false);
  std::vector<marks::PageMark> pages;
  for (int page = 1; page <= 10; ++page) {
    const std::string when =
        "2026-11-" + std::string(page < 10 ? "0" : "") + std::to_string(page) + "T12:00:00.000Z";
    // Positions 26 to 30 are a normal page's group of divisions with remainder; 34 is the
    // remainder of the closing row.
    pages.push_back({run.key, 1, "王小明", 1, page, false, 300, {26, 27, 28, 34}, when});
    pages.push_back({run.key, 2, "李小红", 2, page, false, 280, {}, when});
  }
  marks::StoreFault fault{};
  const auto store = marks::MarksStore::Open(path, fault);
  return store && store->Import(marks::MarksFile{{run}, pages}).has_value();
}

}  // namespace tessorin::testing
