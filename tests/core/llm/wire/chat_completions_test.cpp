/*
 * Checks the chat completions format, which several providers share with small differences. The
 * request tests build bodies from the common sample or from short histories and pin what varies by
 * provider: switches, returned reasoning, and the content of a turn without text. For DeepSeek,
 * building also checks that tool calls and results pair up, and throws before a body exists. The
 * reply tests pin which faults are forgiven and which raise MalformedReply.
 */
#include "llm/wire/chat_completions.h"

#include "llm/api_errors.h"
#include "sample_request.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

const ToolCall CALL{"1", "find", Json::object()};
// A turn with reasoning and a call but no text; RESULT answers it through the shared id "1". The
// history tests below combine the two in valid and invalid orders.
const Message REASONED_CALL{MessageRole::Assistant, {ReasoningContent{"why"}, CALL}};
const Message RESULT{MessageRole::User, {ToolUseResult{"1"}}};

TEST(ChatRequest, PutsToolResultsBeforeTheUsersText) {
  // One user turn becomes three messages. The tool results come first, although "go on" precedes
  // them in the history, because this API expects them directly after the message that made the
  // calls. Reasoning comes from the plain text, not from the signed block, and call arguments
  // travel as JSON text. A tool result is a single string unless it holds an image, when it
  // becomes a list of parts.
  EXPECT_EQ(build_chat_request(Provider::Doubao, "m", sample_request()), parse_json(R"({
    "model": "m", "max_tokens": 99, "tool_choice": "auto",
    "tools": [
      {"type": "function", "function": {"name": "find", "description": "Finds.", "parameters": {"type": "object"}}},
      {"type": "function", "function": {"name": "wait", "description": "", "parameters": {}}}],
    "messages": [
      {"role": "system", "content": "Be brief."},
      {"role": "user", "content": [{"type": "text", "text": "look"},
                                   {"type": "image_url", "image_url": {"url": "data:image/png;base64,QQ=="}}]},
      {"role": "assistant", "content": "a\nb", "reasoning_content": "plain", "tool_calls": [
        {"id": "1", "type": "function", "function": {"name": "find", "arguments": "{\"q\":1}"}},
        {"id": "2", "type": "function", "function": {"name": "find", "arguments": "{}"}}]},
      {"role": "tool", "tool_call_id": "1", "content": "x\n\ny"},
      {"role": "tool", "tool_call_id": "2", "content": [
        {"type": "text", "text": "z"}, {"type": "image_url", "image_url": {"url": "data:image/png;base64,QQ=="}}]},
      {"role": "user", "content": "go on"}]})"));
}

TEST(ChatRequest, AddsEachProvidersSwitches) {
  // The switches are what is left of the body once the common keys are erased, so an unexpected
  // key fails the comparison. Thinking is enabled for Kimi by model name, and DeepSeek gets no
  // tool_choice even though tools are sent.
  const struct {
    Provider provider;
    std::string_view model;
    std::string_view switches;
  } cases[] = {
      {Provider::Kimi, "kimi-k2.6-x", R"({"tool_choice": "auto", "thinking": {"type": "enabled"}})"},
      {Provider::Kimi, "kimi-k2.5", R"({"tool_choice": "auto"})"},
      {Provider::Qwen, "m", R"({"tool_choice": "auto", "enable_thinking": true})"},
      {Provider::QwenIntl, "m", R"({"tool_choice": "auto", "enable_thinking": true})"},
      {Provider::DeepSeek, "m", "{}"},
  };
  for (const auto& [provider, model, switches] : cases) {
    Json body = build_chat_request(provider, model, sample_request());
    for (const char* key : {"model", "messages", "max_tokens", "tools"}) body.erase(key);
    EXPECT_EQ(body, parse_json(switches)) << provider_id(provider);
  }
  // Without tools, both tools and tool_choice are left out, but an empty system message is still
  // sent.
  EXPECT_EQ(build_chat_request(Provider::OpenRouter, "m", {}),
            parse_json(R"({"model": "m", "max_tokens": 0, "messages": [{"role": "system", "content": ""}]})"));
}

TEST(ChatRequest, SendsReasoningBackWhereTheProviderWantsIt) {
  const Message history[] = {REASONED_CALL, RESULT, {MessageRole::Assistant, {ReasoningContent{"so"}, TextBlock{"a"}}}};
  // Rows that leave out silent_content expect null, the default of Json. DeepSeek gets an empty
  // string instead when a turn has no text.
  const struct {
    Provider provider;
    bool with_call;
    bool with_answer;
    Json silent_content;
  } cases[] = {
      {Provider::Vemra, true, true},
      {Provider::DeepSeek, true, true, ""},
      {Provider::Kimi, true, false},
      {Provider::OpenRouter, false, false},
  };
  for (const auto& [provider, with_call, with_answer, silent_content] : cases) {
    SCOPED_TRACE(provider_id(provider));
    const Json messages = build_chat_request(provider, "m", {.messages = history}).at("messages");
    // Message 0 is the system prompt, so message 1 is the call, 2 its result and 3 the final
    // answer.
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[1].at("content"), silent_content);
    EXPECT_EQ(messages[1].contains("reasoning_content"), with_call);
    EXPECT_EQ(messages[3].contains("reasoning_content"), with_answer);
  }
}

TEST(ChatRequest, IsNotBuiltFromAHistoryThatDeepSeekRefuses) {
  // In order: a new turn starts while call "1" is open, blank reasoning counts as missing, one id
  // is used twice, a result answers a call that is already closed, and the history ends with an
  // open call.
  const std::pair<std::vector<Message>, std::string> cases[] = {
      {{REASONED_CALL, Message::assistant("a")}, "assistant turn started before every prior tool call"},
      {{{MessageRole::Assistant, {ReasoningContent{" "}, CALL}}, RESULT},
       "code=invalid_reasoning_context | message=assistant tool call is missing its reasoning_content"},
      {{{MessageRole::Assistant, {ReasoningContent{"why"}, CALL, CALL}}}, "an empty or duplicate tool call id"},
      {{REASONED_CALL, RESULT, RESULT}, "tool result has no matching assistant tool call"},
      {{REASONED_CALL},
       "DeepSeek API error | status=400 | code=invalid_tool_context | message=assistant tool call has"},
  };
  for (const auto& row : cases) {
    EXPECT_THAT(error_of([&] { build_chat_request(Provider::DeepSeek, "m", {.messages = row.first}); }),
                HasSubstr(row.second));
  }
}

TEST(ChatReply, TakesTheFirstChoiceAndForgivesBrokenArguments) {
  Json calls = Json::array();
  // The cases are valid text, broken text, null, and 100,000 unclosed brackets, which could
  // exhaust the stack of a recursive parser. They all share the id "1", which the reply parser
  // accepts, unlike the DeepSeek request check above.
  for (const Json& arguments : {Json(R"({"q":1})"), Json("{broken"), Json(), Json(std::string(100'000, '['))})
    calls.push_back({{"id", "1"}, {"function", {{"name", "find"}, {"arguments", arguments}}}});
  const Json first = {{"message", {{"content", " a "}, {"reasoning_content", "r"}, {"tool_calls", calls}}},
                      {"finish_reason", "stop"}};
  const Json second = {{"message", {{"content", "other"}}}};

  const LLMResponse response = parse_chat_reply(to_json_text(Json{{"choices", {first, second}}}));
  EXPECT_THAT(response.text_blocks, ElementsAre(" a "));
  EXPECT_EQ(response.reasoning_content, "r");
  // The finish reason is taken at its word: "stop" ends the turn even though there are tool calls.
  EXPECT_EQ(response.stop_reason, StopReason::EndTurn);
  // The reply has no usage, yet the optional is set and holds a JSON null; value() would throw if
  // it were empty.
  EXPECT_TRUE(response.provider_usage.value().is_null());
  Json inputs;
  for (const ToolCall& call : response.tool_calls) inputs.push_back(call.input);
  EXPECT_EQ(inputs, parse_json(R"([{"q": 1}, {}, {}, {}])"));
}

TEST(ChatReply, MayBeBlank) {
  const LLMResponse response =
      parse_chat_reply(R"({"choices": [{"message": {"content": " \n", "tool_calls": null}}]})");
  // Blank content gives no text block at all, while " a " above keeps its spaces.
  EXPECT_THAT(response.text_blocks, IsEmpty());
  EXPECT_EQ(response.stop_reason, StopReason::Other);
}

TEST(ChatReply, OfTheWrongShapeIsMalformed) {
  EXPECT_EQ(error_of([] { parse_chat_reply(R"({"choices": []})"); }), "response had no choices");
  // Arguments must be text or null. Text that does not parse is forgiven with an empty object, but
  // an object in place of the text is refused, as is a call without an id.
  for (const char* body :
       {"{}", R"({"choices": [{"message": "a"}]})", R"({"choices": [{"message": {"content": []}}]})",
        R"({"choices": [{"message": {"tool_calls": [{"function": {"name": "n"}}]}}]})",
        R"({"choices": [{"message": {"tool_calls": [{"id": "1", "function": {"name": "n", "arguments": {}}}]}}]})"})
    EXPECT_THROW(parse_chat_reply(body), MalformedReply) << body;
}

}  // namespace
}  // namespace vemra::test
