// A downloaded picture: its size is read from the header, and it is decoded only within the limits.
#include "formats/image.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = vemra::text_of(data, size);
  (void)vemra::image_format(bytes);
  (void)vemra::read_image_size(bytes);
  if (const auto picture = vemra::decode_image(bytes)) {
    if (picture->size().width > vemra::MAX_IMAGE_SIDE || picture->size().height > vemra::MAX_IMAGE_SIDE) abort();
  }
  return 0;
}
