/*
 * Moves pictures between Bitmap and the GD library, which does the decoding, scaling and encoding.
 * decode_image checks the declared size first, lets GD decode, turns the result into true colour
 * and copies it out with from_gd. Scaling and encoding start with a copy made by to_gd. Cropping
 * and pasting need no GD and copy rows of pixels between bitmaps.
 */
#include "formats/image.h"

#include <gd.h>

#include <climits>
#include <mutex>

#include "util/error.h"

namespace vemra {
namespace {

using GdImage = std::unique_ptr<gdImage, decltype([](gdImage* image) { gdImageDestroy(image); })>;

// Takes ownership of a new GD image. GD reports failure with a null pointer, which becomes an
// exception here.
GdImage allocated(gdImage* image) {
  if (!image) throw Error("not enough memory for the picture");
  return GdImage(image);
}

GdImage to_gd(const Bitmap& picture) {
  const auto [width, height] = picture.size();
  GdImage image = allocated(gdImageCreateTrueColor(width, height));
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto [red, green, blue] = picture.at(x, y);
      // The macro writes straight into the true colour rows without a bounds check. gdTrueColor
      // leaves the alpha at 0, which GD takes as opaque.
      gdImageTrueColorPixel(image, x, y) = gdTrueColor(red, green, blue);
    }
  }
  return image;
}

// The image must be true colour, as a palette image keeps its pixels elsewhere. Alpha is dropped,
// so a transparent pixel shows whatever colour is stored with it.
Bitmap from_gd(const GdImage& image) {
  Bitmap picture({static_cast<uint32_t>(gdImageSX(image)), static_cast<uint32_t>(gdImageSY(image))});
  const auto [width, height] = picture.size();
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const int pixel = gdImageTrueColorPixel(image, x, y);
      picture.at(x, y) = {static_cast<uint8_t>(gdTrueColorGetRed(pixel)),
                          static_cast<uint8_t>(gdTrueColorGetGreen(pixel)),
                          static_cast<uint8_t>(gdTrueColorGetBlue(pixel))};
    }
  }
  return picture;
}

gdImage* decode_with_gd(std::string_view bytes) {
  // It would print what is wrong with a damaged picture.
  static std::once_flag silenced;
  std::call_once(
      silenced, gdSetErrorMethod, +[](int, const char*, va_list) {});

  // decode_image has already refused inputs longer than INT_MAX, so the cast keeps the length.
  const int size = static_cast<int>(bytes.size());
  void* const data = const_cast<char*>(bytes.data());
  switch (image_format(bytes)) {
    case ImageFormat::Jpeg:
      return gdImageCreateFromJpegPtr(size, data);
    case ImageFormat::Png:
      return gdImageCreateFromPngPtr(size, data);
    case ImageFormat::WebP:
      return gdImageCreateFromWebpPtr(size, data);
    case ImageFormat::Gif:
      return gdImageCreateFromGifPtr(size, data);
    default:
      return nullptr;
  }
}

template <typename Encode, typename... Settings>
std::string encode_with_gd(const Bitmap& picture, Encode encode, Settings... settings) {
  int size = 0;
  // The temporary GD image lives until the end of this full expression, thus through the encoding.
  // The buffer belongs to GD and has to go back through gdFree.
  const std::unique_ptr<void, decltype(&gdFree)> bytes(encode(to_gd(picture).get(), &size, settings...), gdFree);
  if (!bytes) throw Error("failed to encode the picture");
  return std::string(static_cast<const char*>(bytes.get()), size);
}

}  // namespace

Bitmap Bitmap::scaled(ImageSize size) const {
  const GdImage image = to_gd(*this);
  // gdImageScale takes the method from its source image, so it has to be set before the call.
  gdImageSetInterpolationMethod(image.get(), GD_TRIANGLE);
  return from_gd(allocated(gdImageScale(image.get(), size.width, size.height)));
}

Bitmap Bitmap::cropped(uint32_t left, uint32_t top, ImageSize size) const {
  Bitmap part(size);
  // Pixels lie row after row, so a row is one contiguous copy. With left 10, top 5 and a size of 3
  // by 2, columns 10 to 12 of rows 5 and 6 are taken.
  for (uint32_t y = 0; y < size.height; ++y) std::copy_n(&at(left, top + y), size.width, &part.at(0, y));
  return part;
}

void Bitmap::paste(const Bitmap& picture, uint32_t left, uint32_t top) {
  const auto [width, height] = picture.size();
  for (uint32_t y = 0; y < height; ++y) std::copy_n(&picture.at(0, y), width, &at(left, top + y));
}

std::optional<Bitmap> decode_image(std::string_view bytes) {
  const auto size = read_image_size(bytes);
  if (!size || std::max(size->width, size->height) > MAX_IMAGE_SIDE) return std::nullopt;
  // 16384 by 1024 is exactly the limit and passes; one more row is refused. GD takes the length as
  // an int, hence the second test.
  if (size->pixels() > MAX_IMAGE_PIXELS || bytes.size() > INT_MAX) return std::nullopt;

  const GdImage image(decode_with_gd(bytes));
  // GIF and some PNG pictures arrive with a palette, which from_gd cannot read.
  if (!image || !gdImagePaletteToTrueColor(image.get())) return std::nullopt;
  return from_gd(image);
}

std::string encode_jpeg(const Bitmap& picture, int quality) {
  return encode_with_gd(picture, gdImageJpegPtr, quality);
}

std::string encode_png(const Bitmap& picture) {
  return encode_with_gd(picture, gdImagePngPtr);
}

}  // namespace vemra
