/*
 * Finds the size of a picture from its header without decoding any pixels. image_format tells the
 * format by its signature, declared_size hands the bytes to the reader for that format, and
 * read_image_size drops a result without area. The readers check the length before they use fixed
 * offsets.
 */
#include "formats/image.h"
#include "util/byte_order.h"

namespace vemra {
namespace {

std::optional<ImageSize> png_size(std::string_view bytes) {
  // The signature and the chunk length take 12 bytes, then come the type and two sides of 4 bytes,
  // ending at 24.
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  return ImageSize{big_endian(bytes.substr(16, 4)), big_endian(bytes.substr(20, 4))};
}

std::optional<ImageSize> gif_size(std::string_view bytes) {
  if (bytes.size() < 10) return std::nullopt;
  return ImageSize{little_endian(bytes.substr(6, 2)), little_endian(bytes.substr(8, 2))};
}

std::optional<ImageSize> webp_size(std::string_view bytes) {
  constexpr uint32_t SIDE_BITS = 0x3FFF;
  if (bytes.size() < 30) return std::nullopt;
  const auto number = [&](size_t offset, size_t size) { return little_endian(bytes.substr(offset, size)); };
  const std::string_view kind = bytes.substr(12, 4);
  // The extended form stores each side less one in 3 bytes, so a stored 799 means 800.
  if (kind == "VP8X") return ImageSize{number(24, 3) + 1, number(27, 3) + 1};
  // The lossless form packs both sides, less one, into 14 bits each: the width lowest, the height
  // above it. The shift binds tighter than the mask.
  if (kind == "VP8L") return ImageSize{(number(21, 4) & SIDE_BITS) + 1, (number(21, 4) >> 14 & SIDE_BITS) + 1};
  // The lossy form stores the sides as they are. The two bits above each are a scaling hint and
  // are masked off.
  if (kind == "VP8 ") return ImageSize{number(26, 2) & SIDE_BITS, number(28, 2) & SIDE_BITS};
  return std::nullopt;
}

// The three exceptions lie in the range of frame markers but start no frame.
bool is_jpeg_frame_marker(uint32_t marker) {
  return marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC;
}

// Anything but a segment with a length is refused. The decoder would skip it, and might find another frame than we do.
std::optional<ImageSize> jpeg_size(std::string_view bytes) {
  // Starts behind the two bytes of the signature. The 9 bytes needed are marker, length,
  // precision, height and width, so the height comes before the width.
  for (size_t at = 2; at + 9 <= bytes.size();) {
    const auto number = [&](size_t offset) { return big_endian(bytes.substr(at + offset, 2)); };
    const uint32_t marker = number(0);
    if (is_jpeg_frame_marker(marker)) return ImageSize{number(7), number(5)};
    const bool is_padding = marker == 0xFFFF;
    if (!is_padding && (marker < 0xFFC0 || (marker >= 0xFFD0 && marker <= 0xFFDA) || number(2) < 2)) break;
    // The length counts its own two bytes but not the marker: a length of 16 moves on by 18. A
    // fill byte moves on by one, so the next round sees the marker that follows it.
    at += is_padding ? 1 : 2 + number(2);
  }
  return std::nullopt;
}

std::optional<ImageSize> declared_size(std::string_view bytes) {
  switch (image_format(bytes)) {
    case ImageFormat::Jpeg:
      return jpeg_size(bytes);
    case ImageFormat::Png:
      return png_size(bytes);
    case ImageFormat::WebP:
      return webp_size(bytes);
    case ImageFormat::Gif:
      return gif_size(bytes);
    default:
      return std::nullopt;
  }
}

}  // namespace

ImageFormat image_format(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8")) return ImageFormat::Jpeg;
  if (bytes.starts_with("\x89PNG")) return ImageFormat::Png;
  if (bytes.starts_with("GIF8")) return ImageFormat::Gif;
  // The length is tested first, since substr throws when it starts past the end.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return ImageFormat::WebP;
  return ImageFormat::Unknown;
}

std::optional<ImageSize> read_image_size(std::string_view bytes) {
  const auto size = declared_size(bytes);
  return size && size->pixels() > 0 ? size : std::nullopt;
}

}  // namespace vemra
