/*
 * Builds attributes in the JSON form of OpenTelemetry, where each value sits under a key that
 * names its type. The summaries and the token usage both go through `add_attribute`, which appends
 * without looking for an earlier attribute of the same key.
 */
#include "telemetry/trace/attributes.h"

#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_NESTED_CHARS = 500;

Json typed_value(Json value) {
  if (value.is_boolean()) return {{"boolValue", value}};
  // Has to come before the test for any number, which is also true for floats.
  if (value.is_number_float()) return {{"doubleValue", value}};
  // The format writes 64-bit integers as text, so 42 becomes "42".
  if (value.is_number()) return {{"intValue", to_json_text(value)}};
  // Lists and objects become JSON text, which may no longer parse once cut. Plain strings are not
  // shortened.
  if (value.is_structured()) value = truncate_chars(to_json_text(value), MAX_NESTED_CHARS);
  return {{"stringValue", std::move(value)}};
}

}  // namespace

void add_attribute(Json::array_t& attributes, std::string_view key, Json value) {
  // Null adds nothing.
  if (!value.is_null()) attributes.push_back({{"key", key}, {"value", typed_value(std::move(value))}});
}

void add_summary_attributes(Json::array_t& attributes, const Json& summary) {
  // `result_ok` becomes "vemra.result_ok", and a nested object such as `metadata` a single string.
  for (const auto& [name, value] : summary.items()) add_attribute(attributes, "vemra." + name, value);
}

void add_usage_attributes(Json::array_t& attributes, const TokenUsage& usage) {
  add_attribute(attributes, "gen_ai.usage.input_tokens", usage.input_tokens);
  add_attribute(attributes, "gen_ai.usage.uncached_input_tokens", usage.uncached_input_tokens);
  add_attribute(attributes, "gen_ai.usage.output_tokens", usage.output_tokens);
  add_attribute(attributes, "gen_ai.usage.cache_read_input_tokens", usage.cache_read_input_tokens);
  add_attribute(attributes, "gen_ai.usage.cache_creation_input_tokens", usage.cache_creation_input_tokens);
  add_attribute(attributes, "gen_ai.usage.reasoning_output_tokens", usage.reasoning_output_tokens);
  // Without a cost the token counts stand alone.
  if (!usage.cost) return;
  add_attribute(attributes, "gen_ai.usage.estimated_input_cost", usage.cost->input);
  add_attribute(attributes, "gen_ai.usage.estimated_output_cost", usage.cost->output);
  add_attribute(attributes, "gen_ai.usage.estimated_cache_read_cost", usage.cost->cache_read);
  add_attribute(attributes, "gen_ai.usage.estimated_cache_creation_cost", usage.cost->cache_creation);
  add_attribute(attributes, "gen_ai.usage.estimated_cost", usage.cost->total);
  add_attribute(attributes, "gen_ai.usage.cost_estimated", usage.cost->estimated);
  add_attribute(attributes, "gen_ai.usage.cost_currency", usage.cost->currency);
  add_attribute(attributes, "gen_ai.usage.cost_pricing_source", usage.cost->pricing_source);
}

}  // namespace vemra
