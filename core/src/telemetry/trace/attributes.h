// The attributes of a span or a resource, in OpenTelemetry's JSON encoding.
#pragma once

#include <string_view>

#include "llm/usage.h"
#include "util/json.h"

namespace vemra {

// Appends {key, value}, typed as `value` is. A list or an object becomes its JSON text, cut short, and null adds
// nothing.
void add_attribute(Json::array_t& attributes, std::string_view key, Json value);
// One for each member of `summary`, named "vemra." and then the member's name.
void add_summary_attributes(Json::array_t& attributes, const Json& summary);
void add_usage_attributes(Json::array_t& attributes, const TokenUsage& usage);

}  // namespace vemra
