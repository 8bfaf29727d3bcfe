/*
 * Turns a Chat Completions request into a ModelCall, and a scripted reply into a completion
 * object. This format sends a tool result as a message of its own, while a ModelCall keeps results
 * in the user's turn. So read_message reads one message without regard to its neighbours, and read
 * then merges and sorts by role.
 */
#include "support/scripted_model/wire_formats.h"

namespace vemra::test {
namespace {

SeenMessage read_message(const Json& wire) {
  // Tool and system messages count as the user's here; read takes the system ones out again.
  // Content is a string, taken here, or an array of parts, gathered below.
  SeenMessage message{.from_user = wire.at("role") != "assistant", .text = text_at(wire, "content")};
  for (const Json& part : array_at(wire, "content")) {
    if (part.at("type") == "text") {
      add_line(message.text, text_at(part, "text"));
    } else {
      message.images.push_back(part.at("image_url").at("url"));
    }
  }
  if (const auto reasoning = string_at(wire, "reasoning_content")) message.reasoning.push_back(*reasoning);
  for (const Json& call : array_at(wire, "tool_calls")) {
    const Json& function = call.at("function");
    // The arguments travel as JSON text inside a string.
    message.tool_calls.push_back({call.at("id"), function.at("name"), parse_json(text_at(function, "arguments"))});
  }
  return message;
}

bool holds_only_results(const SeenMessage& message) {
  return !message.tool_results.empty() && message.text.empty() && message.images.empty();
}

void read(const Json& body, ModelCall& call) {
  call.max_tokens = unsigned_at(body, "max_tokens");
  for (const Json& tool : array_at(body, "tools")) call.tools.push_back(tool.at("function").at("name"));
  for (const Json& wire : body.at("messages")) {
    SeenMessage message = read_message(wire);
    if (wire.at("role") == "system") {
      // The system prompt is no turn of the history. If there are several, the last one stays.
      call.system = std::move(message.text);
      continue;
    }
    // Results r1 and r2 followed by the user's "go" become one turn: r2 takes over r1, then "go"
    // takes over both. Left apart, r1 alone would fail the pairing check, as the call of r2 would
    // still be open.
    if (message.from_user && !call.messages.empty() && holds_only_results(call.messages.back())) {
      message.tool_results = std::move(call.messages.back().tool_results);
      call.messages.pop_back();
    }
    // read_message left the result in the text. Emptying the text lets the next message recognise
    // this turn as one of results only.
    if (wire.at("role") == "tool")
      message.tool_results.push_back({wire.at("tool_call_id"), std::exchange(message.text, "")});
    call.messages.push_back(std::move(message));
  }
}

std::string write(const Reply::Content& content, const std::string& /*proof*/) {
  Json message = {{"role", "assistant"}, {"content", content.text.empty() ? Json() : Json(content.text)}};
  if (!content.reasoning.empty()) message["reasoning_content"] = content.reasoning;
  for (const SeenToolCall& call : content.tool_calls) {
    // The first push_back turns the absent member into an array, so a reply without calls has no
    // "tool_calls" at all.
    message["tool_calls"].push_back({{"id", call.id},
                                     {"type", "function"},
                                     {"function", {{"name", call.name}, {"arguments", to_json_text(call.input)}}}});
  }

  const char* finished = content.tool_calls.empty() ? "stop" : "tool_calls";
  const Json choice = {{"message", std::move(message)}, {"finish_reason", content.truncated ? "length" : finished}};
  // Here prompt_tokens includes the cached tokens: 200 of the 1000.
  return to_json_text(Json{{"object", "chat.completion"},
                           {"choices", Json::array({choice})},
                           {"usage",
                            {{"prompt_tokens", Reply::INPUT_TOKENS},
                             {"prompt_tokens_details", {{"cached_tokens", Reply::CACHED_TOKENS}}},
                             {"completion_tokens", Reply::OUTPUT_TOKENS}}}});
}

}  // namespace

const WireFormat CHAT_COMPLETIONS = {.read = read, .write = write};

}  // namespace vemra::test
