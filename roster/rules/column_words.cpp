#include "column_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "class_table.h"

namespace tessorin::roster {
namespace {

constexpr std::array<std::pair<std::u16string_view, ColumnRole>, 19> kHeaderWords{{
    {u"姓名", ColumnRole::Name},
    {u"名字", ColumnRole::Name},
    {u"学生姓名", ColumnRole::Name},
    {u"学生名", ColumnRole::Name},
    {u"学生名字", ColumnRole::Name},
    {u"学生", ColumnRole::Name},
    {u"name", ColumnRole::Name},
    {u"班级", ColumnRole::Class},
    {u"班别", ColumnRole::Class},
    {u"班", ColumnRole::Class},
    {u"class", ColumnRole::Class},
    {u"学号", ColumnRole::Number},
    {u"序号", ColumnRole::Number},
    {u"编号", ColumnRole::Number},
    {u"number", ColumnRole::Number},
    {u"性别", ColumnRole::Gender},
    {u"gender", ColumnRole::Gender},
    {u"姓名（拼音）", ColumnRole::Pinyin},
    {u"姓名(拼音)", ColumnRole::Pinyin},
}};

char16_t LowerLatin(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

}  // namespace

ColumnRole HeaderRole(std::u16string_view cell) {
  if (cell.size() > 32) {
    return ColumnRole::None;  // no header word is anywhere near as long
  }
  std::u16string word;
  for (const char16_t c : cell) {
    if (!IsBlank(c)) {
      word += LowerLatin(c);
    }
  }
  const auto found = std::find_if(kHeaderWords.begin(), kHeaderWords.end(),
                                  [&](const auto& entry) { return entry.first == word; });
  return found == kHeaderWords.end() ? ColumnRole::None : found->second;
}

bool IsGenderWord(std::u16string_view cell) noexcept {
  return cell == u"男" || cell == u"女" ||
         (cell.size() == 1 && (LowerLatin(cell[0]) == u'm' || LowerLatin(cell[0]) == u'f'));
}

bool IsDigits(std::u16string_view cell) noexcept {
  return !cell.empty() &&
         std::all_of(cell.begin(), cell.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace tessorin::roster
