#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessorin::fuzz {

/// Reads a fuzzer's bytes front to back; past the end every read gives zeros.
class FuzzInput {
public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint32_t Take32() { return Take16() | static_cast<std::uint32_t>(Take16()) << 16; }

  std::uint16_t Take16() {
    std::uint16_t value = 0;
    for (int shift = 0; shift < 16; shift += 8) {
      if (at_ < size_) {
        value = static_cast<std::uint16_t>(value | data_[at_++] << shift);
      }
    }
    return value;
  }

  /// Up to `units` UTF-16 code units, any values at all: lone surrogates, NUL, U+FFFF.
  std::u16string TakeText(std::size_t units) {
    std::u16string text;
    while (text.size() < units && at_ + 1 < size_) {
      text += static_cast<char16_t>(Take16());
    }
    return text;
  }

  [[nodiscard]] std::size_t Remaining() const { return size_ - at_; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace tessorin::fuzz
