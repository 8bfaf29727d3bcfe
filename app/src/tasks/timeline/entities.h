#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra {

// What the page shows of a tool's result beside its line: one "social_post_grid" if it holds posts, else nothing.
Json result_entities(std::string_view tool_name, const Json& input, const Json& result);

}  // namespace vemra
