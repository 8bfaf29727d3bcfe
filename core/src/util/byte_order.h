// Unsigned numbers of up to four bytes, as file headers store them.
#pragma once

#include <cstdint>
#include <string_view>

namespace vemra {

constexpr uint32_t big_endian(std::string_view bytes) {
  uint32_t value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<uint8_t>(byte);
  return value;
}

constexpr uint32_t little_endian(std::string_view bytes) {
  uint32_t value = 0;
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) value = value << 8 | static_cast<uint8_t>(*byte);
  return value;
}

}  // namespace vemra
