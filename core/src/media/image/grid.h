// Several pictures in one, so that one request to the model describes them all.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemra {

// A JPEG of two columns of square cells. A picture that does not decode leaves its cell white, so that the others keep
// their numbers. Empty when none decodes.
std::optional<std::string> compose_grid(std::span<const std::string_view> images);

// The `count` descriptions in a reply of lines such as "2: two cups". One that the reply leaves out is "".
std::vector<std::string> parse_grid_descriptions(std::string_view reply, size_t count);

}  // namespace vemra
