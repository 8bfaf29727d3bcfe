// For a stored record or a reply, whose faults are errors: "missing field `KEY`" or "field `KEY` must be …".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra {

const Json& required_field(const Json& object, std::string_view key, Json::value_t type);
const std::string& required_text(const Json& object, std::string_view key);
int64_t required_integer(const Json& object, std::string_view key);
std::vector<std::string> required_texts(const Json& object, std::string_view key);

// Null when the member is missing or null.
const Json* optional_field(const Json& object, std::string_view key, Json::value_t type);
std::optional<std::string> optional_text(const Json& object, std::string_view key);

}  // namespace vemra
