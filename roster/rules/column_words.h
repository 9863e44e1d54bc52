#pragma once

#include <string_view>

namespace tessorin::roster {

/// What a header cell says its column holds. Pinyin is the names spelt out in Latin letters
/// (姓名（拼音）): it stands beside the real names, so it is never taken for them.
enum class ColumnRole { None, Name, Class, Number, Gender, Pinyin };

/// The role a header cell names. Spaces, tabs and ideographic spaces anywhere in it are passed
/// over (姓　名 and 姓 名 are 姓名) and Latin letters match in any case: 姓名 名字 学生姓名 学生
/// name; 班级 班别 班 class; 学号 序号 编号 number; 性别 gender; 姓名（拼音） and 姓名(拼音)
/// pinyin.
[[nodiscard]] ColumnRole HeaderRole(std::u16string_view cell);

/// 男 or 女 (also M or F in any case): a value of a gender column, never a name.
[[nodiscard]] bool IsGenderWord(std::u16string_view cell) noexcept;

/// Only the digits 0 to 9, at least one: a student number, never a name.
[[nodiscard]] bool IsDigits(std::u16string_view cell) noexcept;

}  // namespace tessorin::roster
