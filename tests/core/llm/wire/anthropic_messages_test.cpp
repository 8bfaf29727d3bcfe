/*
 * Checks the translation between the program's own requests and replies and the JSON of
 * Anthropic's Messages API. The request tests compare whole bodies, so an extra or missing key
 * fails them. The reply tests feed in JSON text and compare the resulting response, or expect
 * MalformedReply. Together they show that signed thinking survives in both directions with its
 * text unchanged.
 */
#include "llm/wire/anthropic_messages.h"

#include "llm/api_errors.h"
#include "sample_request.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(AnthropicRequest, CarriesItsOwnBlocksAndMarksTheCache) {
  // Signed thinking is sent, while the plain reasoning text and the reasoning item are left out.
  // The remaining blocks keep their order, so text and tool calls stay interleaved and "go on"
  // stays ahead of the tool results. Cache marks go on the system text and on the last tool alone,
  // not on each tool.
  EXPECT_EQ(build_anthropic_request("claude-sonnet-4-6-20260101", sample_request()), parse_json(R"({
    "model": "claude-sonnet-4-6-20260101", "max_tokens": 99, "thinking": {"type": "adaptive", "display": "summarized"},
    "system": [{"type": "text", "text": "Be brief.", "cache_control": {"type": "ephemeral"}}],
    "tools": [{"name": "find", "description": "Finds.", "input_schema": {"type": "object"}},
              {"name": "wait", "description": "", "input_schema": {}, "cache_control": {"type": "ephemeral"}}],
    "messages": [
      {"role": "user", "content": [
        {"type": "text", "text": " look "},
        {"type": "image", "source": {"type": "base64", "media_type": "image/png", "data": "QQ=="}}]},
      {"role": "assistant", "content": [
        {"type": "thinking", "thinking": "signed", "signature": "sig"},
        {"type": "text", "text": "a"}, {"type": "tool_use", "id": "1", "name": "find", "input": {"q": 1}},
        {"type": "text", "text": "b"}, {"type": "tool_use", "id": "2", "name": "find", "input": {}}]},
      {"role": "user", "content": [
        {"type": "text", "text": "go on"},
        {"type": "tool_result", "tool_use_id": "1", "content": [
          {"type": "text", "text": "x"}, {"type": "text", "text": "y"}]},
        {"type": "tool_result", "tool_use_id": "2", "content": [
          {"type": "text", "text": "z"},
          {"type": "image", "source": {"type": "base64", "media_type": "image/png", "data": "QQ=="}}]}]}]})"));
}

TEST(AnthropicRequest, MarksNothingThatIsEmptyAndAsksNoOlderModelToThink) {
  // An empty system prompt is sent as a plain string, because there is no text block to carry a
  // cache mark. No thinking key appears for this model.
  EXPECT_EQ(build_anthropic_request("claude-opus-4-5", {.max_tokens = 1}),
            parse_json(R"({"model": "claude-opus-4-5", "max_tokens": 1, "system": "", "tools": [], "messages": []})"));
}

TEST(AnthropicReply, SortsItsBlocksAndSkipsUnknownOnes) {
  // The second thinking block lacks both text and signature, and the tool input is null; neither
  // makes the reply malformed.
  const Json response = parse_anthropic_reply(R"({
    "content": [{"type": "thinking", "thinking": " one ", "signature": "s"}, {"type": "thinking"},
                {"type": "thinking", "thinking": "two"}, {"type": "text", "text": "a"}, {"type": "novel"},
                {"type": "tool_use", "id": "1", "name": "find", "input": null}, {"type": "text", "text": ""}],
    "stop_reason": "refusal", "usage": {"input_tokens": 3, "cache_read_input_tokens": 4, "tier": {"a": 1}}})");
  // The readable reasoning is trimmed, joined by a blank line and skips the empty block, but
  // thinking_blocks keeps " one " exactly as received with its signature. Input is 3 + 4 = 7
  // tokens. The provider's usage keeps the unknown "tier" key and gains zeros for the counts it
  // lacked.
  EXPECT_EQ(response, parse_json(R"({
    "text_blocks": ["a", ""], "tool_calls": [{"id": "1", "name": "find", "input": null}], "stop_reason": "other",
    "reasoning_content": "one\n\ntwo", "reasoning_items": [],
    "thinking_blocks": [{"thinking": " one ", "signature": "s"}, {"thinking": "", "signature": ""},
                        {"thinking": "two", "signature": ""}],
    "provider_usage": {"input_tokens": 3, "output_tokens": 0, "cache_read_input_tokens": 4,
                       "cache_creation_input_tokens": 0, "tier": {"a": 1}},
    "usage": {"input_tokens": 7, "uncached_input_tokens": 3, "output_tokens": 0, "cache_read_input_tokens": 4,
              "cache_creation_input_tokens": 0}})"));
}

TEST(AnthropicReply, OfTheWrongShapeIsMalformed) {
  // Missing content, missing usage and a null stop_reason are all allowed.
  EXPECT_NO_THROW(parse_anthropic_reply(R"({"stop_reason": null})"));
  // A key that may be missing may still not be null, as with usage. A tool_use block without input
  // is refused although a null input is accepted above, and text after the JSON value is an error
  // too.
  for (const char* body :
       {"null", "{} x", R"({"content": {}})", R"({"content": [{"text": "a"}]})", R"({"content": [{"type": "text"}]})",
        R"({"stop_reason": 1})", R"({"usage": null})", R"({"content": [{"type": "tool_use", "id": "1", "name": "n"}]})",
        R"({"usage": {"input_tokens": null}})", R"({"usage": {"output_tokens": -1}})"})
    EXPECT_THROW(parse_anthropic_reply(body), MalformedReply) << body;
}

}  // namespace
}  // namespace vemra::test
