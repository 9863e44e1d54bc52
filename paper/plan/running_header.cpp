#include "running_header.h"

#include "paper_header.h"
#include "u16_decimal.h"

namespace tessorin::paper {

std::u16string RunningHeader(const SetFacts& set, bool answers, SheetRange onPage, int page,
                             int pages) {
  std::u16string sheets = u"Page" + U16Decimal(static_cast<std::uint64_t>(onPage.first));
  if (onPage.last != onPage.first) {
    sheets += u"–" + U16Decimal(static_cast<std::uint64_t>(onPage.last));
  }
  // The class's one key names no pupil: 全班同一套 stands in the name's place. The class and the
  // name as a sheet's header line prints them, so that neither can turn the rest around.
  std::u16string who = PaperHeaderEntry(set.classText) + u' ' + PaperHeaderEntry(set.nameText);
  if (set.sameSet) {
    who = set.nameText.empty() ? PaperHeaderEntry(set.classText) + u" 全班同一套"
                               : who + u" 全班同一套";
  }
  if (!set.aimedFrom.empty()) {
    who += u" · 针对练习（" + std::u16string(set.aimedFrom.begin(), set.aimedFrom.end()) +
           u" 批改）";
  }
  return who + u" · " +
         (answers ? u"答案" : u"题目") + u' ' + sheets + u" · 题目编号 " + U16Decimal(set.seed) +
         u" 第 " + U16Decimal(set.setNumber) + u" 套 · 第 " +
         U16Decimal(static_cast<std::uint64_t>(page)) + u" 页 / 共 " +
         U16Decimal(static_cast<std::uint64_t>(pages)) + u" 页";
}

std::u16string WidestRunningHeader(const SetFacts& set) {
  // Some aimed sets' keys take more printed pages than others: any may need three digits.
  return RunningHeader(set, true, {38, 40}, 888, 888);
}

}  // namespace tessorin::paper
