/*
 * Recognises BMP data and reads the picture's size from its header. The size reader does not check
 * the signature itself.
 */
#include "formats/bmp.h"

#include "util/byte_order.h"

namespace vemra {

bool is_bmp(std::string_view bytes) {
  return bytes.starts_with("BM");
}

std::optional<ImageSize> read_bmp_size(std::string_view bytes) {
  constexpr uint32_t OLDEST_HEADER_BYTES = 12;
  // The farthest field read, the height at offset 22, ends at byte 26.
  if (bytes.size() < 26) return std::nullopt;
  const auto number = [&](size_t offset, size_t size) { return little_endian(bytes.substr(offset, size)); };
  // A negative height says that the top row comes first.
  const auto side = [&](size_t offset) {
    // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits.
    return static_cast<uint32_t>(std::abs(int64_t{static_cast<int32_t>(number(offset, 4))}));
  };
  const ImageSize size =
      number(14, 4) == OLDEST_HEADER_BYTES ? ImageSize{number(18, 2), number(20, 2)} : ImageSize{side(18), side(22)};
  return size.pixels() > 0 ? std::optional(size) : std::nullopt;
}

}  // namespace vemra
