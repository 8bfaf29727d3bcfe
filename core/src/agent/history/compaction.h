// Making texts and JSON values small enough for the model's context. The full data stays in the run's artifacts.
#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// The trimmed text, cut to `limit` chars and then marked "... [truncated]".
std::string truncate(std::string_view text, size_t limit);

// Cuts the first three levels of a value in width and in the length of strings, keeping the keys that identify things.
Json compact_value_depth(const Json& value, size_t depth = 0);

// Brings a tool's text down to about `limit` chars. JSON that fits once printed without whitespace is given whole in
// that form; other JSON is reduced by ever stronger means, so that it stays JSON and says how much of a list or an
// object it left out.
std::string compress_text_maybe_json(std::string_view text, size_t limit);

}  // namespace vemra
