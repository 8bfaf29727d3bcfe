/*
 * Checks the Responses format: the request body, and the event stream that carries the reply. In a
 * request, a turn is split into separate items, and the order of those items is what the first
 * test pins. The stream tests pass the whole stream as one string; a response comes back once a
 * completed event has arrived, and any other ending tested here throws, even when text was already
 * received.
 */
#include "llm/wire/responses.h"

#include "llm/api_errors.h"
#include "sample_request.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(ResponsesRequest, SendsItemsBeforeTheirTurnsMessage) {
  // Within the assistant turn, the reasoning item comes first, then both calls, then one message
  // with both texts, although "a" precedes the first call in the history. The reasoning item is
  // sent as it was stored, while plain and signed thinking are left out. An image in a tool result
  // is written into the output text as a data URL.
  EXPECT_EQ(build_responses_request("gpt-5", sample_request(), TokenLimit::Send), parse_json(R"({
    "model": "gpt-5", "instructions": "Be brief.", "max_output_tokens": 99, "tool_choice": "auto",
    "parallel_tool_calls": true, "stream": true, "store": false,
    "reasoning": {"effort": "medium", "summary": "auto"}, "include": ["reasoning.encrypted_content"],
    "tools": [
      {"type": "function", "name": "find", "description": "Finds.", "parameters": {"type": "object"}, "strict": false},
      {"type": "function", "name": "wait", "description": "", "parameters": {}, "strict": false}],
    "input": [
      {"role": "user", "content": [{"type": "input_text", "text": " look "},
                                   {"type": "input_image", "image_url": "data:image/png;base64,QQ=="}]},
      {"type": "reasoning"},
      {"type": "function_call", "call_id": "1", "name": "find", "arguments": "{\"q\":1}"},
      {"type": "function_call", "call_id": "2", "name": "find", "arguments": "{}"},
      {"role": "assistant", "content": [{"type": "output_text", "text": "a"}, {"type": "output_text", "text": "b"}]},
      {"type": "function_call_output", "call_id": "1", "output": "x\n\ny"},
      {"type": "function_call_output", "call_id": "2", "output": "z\n\ndata:image/png;base64,QQ=="},
      {"role": "user", "content": [{"type": "input_text", "text": "go on"}]}]})"));
}

TEST(ResponsesRequest, LeavesOutWhatDoesNotApply) {
  // TokenLimit::Omit leaves out max_output_tokens even though a limit of 9 is given. Without tools
  // or a reasoning model, their related keys, tool_choice and include, go too.
  EXPECT_EQ(build_responses_request("gpt-4.1", {.max_tokens = 9}, TokenLimit::Omit), parse_json(R"({
    "model": "gpt-4.1", "instructions": "", "input": [], "parallel_tool_calls": true, "stream": true, "store": false})"));
  // A name's beginning is not enough: "gpt-5.2-chat-latest" shares its start with a reasoning
  // model but gets no reasoning, and neither does a bare "o".
  const std::pair<std::string_view, bool> models[] = {
      {"gpt-5.3-codex", true}, {"o4-mini", true}, {"gpt-5.2-chat-latest", false}, {"gpt-6-astra", false}, {"o", false}};
  for (const auto& [model, reasons] : models)
    EXPECT_EQ(build_responses_request(model, {}, TokenLimit::Send).contains("reasoning"), reasons) << model;
}

TEST(ResponsesStream, GathersTextReasoningAndCalls) {
  // The stream mixes in lines that carry no event, such as a comment, an event name and [DONE],
  // and one line that ends in CRLF. None of them may stop the parsing.
  const LLMResponse response = parse_responses_sse(
      ": comment\nevent: x\n"
      "data: {\"type\": \"response.output_text.delta\", \"delta\": \" a\"}\r\n"
      R"(data: [DONE]
data: {"type": "response.output_text.delta", "delta": "b "}
data:{"type": "response.output_text.delta", "delta": "no space"}
data: {"type": "response.output_item.done", "item": {"type": "message", "content": [{"text": " ab "}]}}
data: {"type": "response.output_item.done", "item": {"type": "reasoning", "summary": [{"text": "x"}, {"text": " y "}]}}
data: {"type": "response.output_item.done", "item": {"type": "reasoning"}}
data: {"type": "response.output_item.done", "item": {"type": "function_call", "call_id": "", "name": "dropped"}}
data: {"type": "response.output_item.done", "item": {"type": "function_call", "call_id": "1", "name": "n"}}
data: {"type": "response.completed", "response": {"usage": {"input_tokens": 7}}})");

  // The finished message repeats the text of the deltas " a" and "b ", and that text must appear
  // once, not twice.
  EXPECT_THAT(response.text_blocks, ElementsAre(" ab "));
  EXPECT_EQ(response.reasoning_content, "x\n\ny");
  // The item without a summary is kept as well, though it adds nothing to the reasoning text.
  EXPECT_EQ(response.reasoning_items.size(), 2);
  // The call with an empty call_id is dropped, since no result could be matched to it. Missing
  // arguments become an empty object.
  EXPECT_EQ(Json(response)["tool_calls"], parse_json(R"([{"id": "1", "name": "n", "input": {}}])"));
  // The completed event gives no stop reason; the remaining tool call leads to ToolUse.
  EXPECT_EQ(response.stop_reason, StopReason::ToolUse);
  EXPECT_EQ(response.usage.input_tokens, 7);
}

TEST(ResponsesStream, NeverGivesAPartialAnswer) {
  // Each ending follows a stream that has already delivered "a". An error event without details is
  // reported like a stream that just stops, while the incomplete and failed events name their type
  // or code.
  const std::pair<std::string, std::string_view> endings[] = {
      {"", UNFINISHED_STREAM},
      {R"(data: {"type": "error"})", UNFINISHED_STREAM},
      {R"(data: {"type": "response.incomplete"})", "openai-codex API error | type=response.incomplete"},
      {R"(data: {"type": "response.failed", "response": {"error": {"code": "c"}}})", "openai-codex API error | code=c"},
  };
  const std::string start = "data: {\"type\": \"response.output_text.delta\", \"delta\": \"a\"}\n";
  for (const auto& ending : endings)
    EXPECT_EQ(error_of([&] { parse_responses_sse(start + ending.first); }), ending.second);
  EXPECT_THROW(parse_responses_sse(start + "data: {\n"), MalformedReply);
}

}  // namespace
}  // namespace vemra::test
