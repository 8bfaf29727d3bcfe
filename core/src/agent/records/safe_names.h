// Turning free text into one component of a path. Letters and digits of any script and "-" stay; every other character
// becomes "_", which is then trimmed from both ends.
#pragma once

#include <string>
#include <string_view>

namespace vemra {

// `fallback` when nothing is left.
std::string sanitize_label(std::string_view label, std::string_view fallback);
// The same, cut to 48 chars.
std::string safe_component(std::string_view name, std::string_view fallback);
// Keeps dots too and trims nothing. ".bin" for an empty one.
std::string safe_extension(std::string_view extension);

}  // namespace vemra
