/*
 * Builds the JSON body of a streaming Responses API request from a `ModelRequest`.
 * `build_responses_request` fills in the fixed fields and has `input_items` walk the messages
 * once, in order. For each message, one of two helpers puts tool calls, tool results and reasoning
 * straight into the shared `input` array and hands back the text and image parts, which then form
 * one message item. So within a turn the standalone items come ahead of its text, whatever their
 * order among the blocks.
 */
#include "llm/wire/common.h"
#include "llm/wire/responses.h"
#include "util/text.h"

namespace vemra {
namespace {

bool is_reasoning_model(std::string_view model) {
  // "gpt-5-chat" begins like a reasoning model, so the "-chat" test has to rule it out. Comparing
  // two characters lets "o3-mini" match as "o3" does, and a shorter name is compared whole.
  return !contains(model, "-chat") && (model.starts_with("gpt-5") || is_one_of(model.substr(0, 2), {"o1", "o3", "o4"}));
}

// Each of these two adds a turn's items to `input`, and gives the content parts of the message that follows them.

Json add_assistant_items(const Message& message, Json& input) {
  Json parts = Json::array();
  for (const Block& block : message.content) {
    if (const auto* text = std::get_if<TextBlock>(&block)) {
      parts.push_back({{"type", "output_text"}, {"text", text->text}});
    } else if (const auto* reasoning = std::get_if<ReasoningItem>(&block)) {
      // The item goes back just as it was received. With `store` false the server keeps no copy to
      // refer to.
      input.push_back(reasoning->item);
    } else if (const auto* call = std::get_if<ToolCall>(&block)) {
      input.push_back({{"type", "function_call"},
                       {"call_id", call->id},
                       {"name", call->name},
                       {"arguments", to_json_text(call->input)}});
    }
  }
  return parts;
}

Json add_user_items(const Message& message, Json& input) {
  Json parts = Json::array();
  for (const Block& block : message.content) {
    if (const auto* text = std::get_if<TextBlock>(&block)) {
      parts.push_back({{"type", "input_text"}, {"text", text->text}});
    } else if (const auto* image = std::get_if<ImageBlock>(&block)) {
      parts.push_back({{"type", "input_image"}, {"image_url", data_url(*image)}});
    } else if (const auto* result = std::get_if<ToolUseResult>(&block)) {
      input.push_back({{"type", "function_call_output"},
                       {"call_id", result->tool_use_id},
                       {"output", tool_result_to_text(result->content)}});
    }
  }
  return parts;
}

Json input_items(std::span<const Message> messages) {
  Json input = Json::array();
  for (const Message& message : messages) {
    Json parts =
        message.role == MessageRole::User ? add_user_items(message, input) : add_assistant_items(message, input);
    // A turn of nothing but tool results or calls has no parts left, and must not add a message
    // with empty content.
    if (!parts.empty()) input.push_back({{"role", wire_name(message.role)}, {"content", std::move(parts)}});
  }
  return input;
}

Json tool_to_wire(const ToolSchema& tool) {
  return {{"type", "function"},
          {"name", tool.name},
          {"description", tool.description},
          {"parameters", tool.input_schema},
          {"strict", false}};
}

}  // namespace

Json build_responses_request(std::string_view model, const ModelRequest& request, TokenLimit limit) {
  Json body = {{"model", model},
               {"instructions", request.system},
               {"input", input_items(request.messages)},
               {"parallel_tool_calls", true},
               {"stream", true},
               {"store", false}};
  // The first push creates the "tools" array, so a request without tools has neither "tools" nor
  // "tool_choice".
  for (const ToolSchema& tool : request.tools) body["tools"].push_back(tool_to_wire(tool));
  if (!request.tools.empty()) body["tool_choice"] = "auto";
  if (limit == TokenLimit::Send) body["max_output_tokens"] = request.max_tokens;
  if (is_reasoning_model(model)) {
    body["reasoning"] = {{"effort", "medium"}, {"summary", "auto"}};
    // Asks for the reasoning in a form that a later request can carry in its `input`, as nothing
    // is stored between requests.
    body["include"] = Json::array({"reasoning.encrypted_content"});
  }
  return body;
}

}  // namespace vemra
