/*
 * Reads a Chat Completions reply into an `LLMResponse`. `decode_reply` parses the body and calls
 * the lambda below, which takes the first choice and ignores the others, then adds the usage of
 * the whole reply. Optional fields may be null, but a value of the wrong type throws and surfaces
 * as a `MalformedReply`.
 */
#include "llm/api_errors.h"
#include "llm/strict_json.h"
#include "llm/wire/chat_completions.h"
#include "llm/wire/common.h"
#include "util/text.h"

namespace vemra {
namespace {

ToolCall read_tool_call(const Json& call) {
  const Json& function = call.at("function");
  return {.id = call.at("id"),
          .name = function.at("name"),
          .input = parse_tool_arguments(optional_field<std::string>(function, "arguments").value_or("{}"))};
}

StopReason read_finish_reason(const Json& choice) {
  const auto name = optional_field<std::string>(choice, "finish_reason");
  if (name == "stop") return StopReason::EndTurn;
  if (name == "tool_calls") return StopReason::ToolUse;
  return name == "length" ? StopReason::MaxTokens : StopReason::Other;
}

LLMResponse read_choice(const Json& choice) {
  const Json& message = require_object(choice.at("message"), "message");
  LLMResponse response{.stop_reason = read_finish_reason(choice),
                       .reasoning_content = optional_field<std::string>(message, "reasoning_content").value_or("")};
  // Blank content adds no text block; other text is kept untrimmed.
  if (auto text = optional_field<std::string>(message, "content"); text && !is_blank(*text))
    response.text_blocks.push_back(std::move(*text));
  if (const Json& calls = member(message, "tool_calls"); !calls.is_null()) {
    for (const Json& call : require_array(calls, "tool_calls")) response.tool_calls.push_back(read_tool_call(call));
  }
  return response;
}

}  // namespace

LLMResponse parse_chat_reply(std::string_view body) {
  const auto response = decode_reply(body, [](const Json& reply) -> std::optional<LLMResponse> {
    const auto& choices = require_array(reply.at("choices"), "choices");
    // An empty list is handed out as no value, because an error thrown in here would be wrapped as
    // a decoding failure.
    if (choices.empty()) return std::nullopt;
    LLMResponse first = read_choice(choices.front());
    first.usage = TokenUsage::from_openai_compatible(first.provider_usage.emplace(member(reply, "usage")));
    return first;
  });
  if (!response) throw MalformedReply("response had no choices");
  return *response;
}

}  // namespace vemra
