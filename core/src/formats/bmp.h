// BMP pictures are shown by the window but never decoded here.
#pragma once

#include "formats/image.h"

namespace vemra {

// By the first bytes alone.
bool is_bmp(std::string_view bytes);
// Empty for a header that is cut short or declares no pixels.
std::optional<ImageSize> read_bmp_size(std::string_view bytes);

}  // namespace vemra
