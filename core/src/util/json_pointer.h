// JSON Pointers (RFC 6901) as text.
#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// The pointer to a member or an item of the value at `parent`.
std::string child_pointer(std::string_view parent, std::string_view key);
std::string child_pointer(std::string_view parent, uint64_t index);

// Null when the pointer is malformed or leads nowhere.
Json* find_by_pointer(Json& value, const std::string& pointer);

}  // namespace vemra
