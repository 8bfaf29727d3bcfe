// JPEG, PNG, WebP and GIF pictures. The bytes may come from anyone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemra {

struct ImageSize {
  uint32_t width = 0;
  uint32_t height = 0;

  uint64_t pixels() const { return uint64_t{width} * height; }
  bool operator==(const ImageSize&) const = default;
};

struct Colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Colour&) const = default;
};

inline constexpr Colour WHITE{255, 255, 255};

// A decoded picture without transparency. Positions count from the top left.
class Bitmap {
 public:
  explicit Bitmap(ImageSize size, Colour fill = WHITE) : size_(size), pixels_(size.pixels(), fill) {}

  ImageSize size() const { return size_; }
  Colour& at(uint32_t x, uint32_t y) { return pixels_[size_t{y} * size_.width + x]; }
  const Colour& at(uint32_t x, uint32_t y) const { return pixels_[size_t{y} * size_.width + x]; }

  // Stretched or shrunk with a triangle filter.
  Bitmap scaled(ImageSize size) const;
  // For both, the area must lie inside this picture.
  Bitmap cropped(uint32_t left, uint32_t top, ImageSize size) const;
  void paste(const Bitmap& picture, uint32_t left, uint32_t top);

 private:
  ImageSize size_;
  std::vector<Colour> pixels_;
};

enum class ImageFormat { Unknown, Jpeg, Png, WebP, Gif };

// By the first bytes alone.
ImageFormat image_format(std::string_view bytes);

inline constexpr uint32_t MAX_IMAGE_SIDE = 16384;
inline constexpr uint64_t MAX_IMAGE_PIXELS = 4096 * 4096;

// What the header declares. Empty for another format, and for a header that is cut short or declares no pixels.
std::optional<ImageSize> read_image_size(std::string_view bytes);
// Empty for a damaged picture, and for one beyond the limits above, which is refused by its header alone.
std::optional<Bitmap> decode_image(std::string_view bytes);

std::string encode_jpeg(const Bitmap& picture, int quality);
std::string encode_png(const Bitmap& picture);

}  // namespace vemra
