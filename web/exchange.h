#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the page and the module hand texts to each other: the page writes UTF-16 code units into
// the input buffer and calls an export with their counts; an export leaves its answer in the
// result buffer. Code units pass unchanged both ways, so a lone surrogate survives the trip.
namespace tessorin::web {

/// The input as the page last wrote it.
[[nodiscard]] std::u16string_view Input() noexcept;

/// `count` units of the input from `offset` (clamped to what was written).
[[nodiscard]] std::u16string_view InputPart(std::size_t offset, std::size_t count) noexcept;

/// Leaves `text` for the page to read.
void SetResult(std::u16string text);

/// Writes JSON a piece at a time, strings escaped so that any code unit, a lone surrogate
/// included, reaches JSON.parse unchanged.
class JsonWriter {
public:
  JsonWriter& Raw(std::u16string_view text);
  JsonWriter& String(std::u16string_view text);
  JsonWriter& Number(double value);
  JsonWriter& Bool(bool value);
  [[nodiscard]] std::u16string Take() { return std::move(json_); }

private:
  std::u16string json_;
};

}  // namespace tessorin::web

// The exports the page calls for the exchange itself.
extern "C" {
/// Room for `units` input code units; the page writes them there.
char16_t* tw_input(std::uint32_t units);
const char16_t* tw_result();
std::uint32_t tw_result_length();
}
