/*
 * Checks how a stored LLMResponse is read from JSON and written back. The tests share one complete
 * record, change parts of it, and convert it with get<LLMResponse>(). They pin three outcomes: an
 * exact round trip, defaults for keys that may be absent, and an exception when one value is
 * damaged.
 */
#include "llm/response.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

// The counts add up: 6 input tokens are 1 uncached, 2 read from the cache and 3 written to it, and
// the total cost 10 is 1 + 2 + 3 + 4.
Json stored_response() {
  return parse_json(R"({
    "text_blocks": ["a"], "tool_calls": [{"id": "1", "name": "t", "input": null}], "stop_reason": "max_tokens",
    "provider_usage": {"x": 1}, "reasoning_content": "r", "thinking_blocks": [{"thinking": "t", "signature": "s"}],
    "reasoning_items": [{"type": "reasoning"}],
    "usage": {
      "input_tokens": 6, "uncached_input_tokens": 1, "output_tokens": 4, "cache_read_input_tokens": 2,
      "cache_creation_input_tokens": 3, "reasoning_output_tokens": 0,
      "cost": {
        "currency": "USD", "input": 1, "output": 2, "cache_read": 3, "cache_creation": 4, "total": 10,
        "estimated": true, "pricing_source": "built-in",
        "rates_per_million_tokens": {"max_input_tokens": null, "input_per_million": 1, "output_per_million": 2,
                                     "cache_read_per_million": 3, "cache_write_per_million": 4}}}})");
}

TEST(StoredResponse, ReadsBackWholeAndIgnoresOtherKeys) {
  Json record = stored_response();
  record["duration_ms"] = 5;
  EXPECT_EQ(Json(record.get<LLMResponse>()), stored_response());
}

TEST(StoredResponse, MayLackItsOptionalKeys) {
  Json record = stored_response();
  // A null in a merge patch deletes the key, so these keys are absent, while the two assignments
  // below leave their keys present with a null value.
  record.merge_patch(parse_json(R"({"thinking_blocks": null, "reasoning_items": null, "usage": {"cost": null}})"));
  record["provider_usage"] = nullptr;
  record["usage"]["reasoning_output_tokens"] = nullptr;

  const Json rewritten = record.get<LLMResponse>();
  EXPECT_EQ(rewritten["thinking_blocks"], Json::array());
  EXPECT_EQ(rewritten["reasoning_items"], Json::array());
  EXPECT_FALSE(rewritten.contains("provider_usage"));
  // Five counts remain, because neither the missing cost nor the null reasoning count is written
  // back.
  EXPECT_EQ(rewritten["usage"].size(), 5);
}

TEST(StoredResponse, IsRejectedWholeForOneFault) {
  for (const char* damage : {
           R"({"reasoning_content": null})",
           R"({"stop_reason": "stop"})",
           R"({"text_blocks": "a"})",
           R"({"tool_calls": [{"id": "1", "name": "t"}]})",
           R"({"usage": {"uncached_input_tokens": null}})",
           R"({"usage": {"input_tokens": -1}})",
           R"({"usage": {"input_tokens": 1.5}})",
           R"({"usage": {"cost": {"total": null}}})",
       }) {
    Json record = stored_response();
    // The nulls in these patches delete keys. Arrays are replaced whole, so the tool call here
    // loses its input key, which is an error although a null input is accepted.
    record.merge_patch(parse_json(damage));
    EXPECT_ANY_THROW(record.get<LLMResponse>()) << damage;
  }
}

}  // namespace
}  // namespace vemra::test
