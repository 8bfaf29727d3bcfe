#pragma once

#include <string>

#include "util/json.h"

namespace vemra {

// Appends the value as the library's `dump` would write it, compact for a negative `indent`, with invalid UTF-8
// replaced by U+FFFD. `to_json_text` and `to_pretty_json` are the usual way in.
void print_json(std::string& out, const Json& value, int indent);
void print_json(std::string& out, const OrderedJson& value, int indent);

}  // namespace vemra
