#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra::podcast {

// Carries out "shows", "search", "episodes" or "read". In a list, an episode that cannot be read keeps its place, with
// a `detail_error`.
Json execute(std::string_view command, const Json& arguments);

}  // namespace vemra::podcast
