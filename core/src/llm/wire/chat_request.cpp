/*
 * Builds the body of a Chat Completions request. `dialect_of` reduces provider and model to a few
 * settings, which the functions that write messages consult instead of the provider, so a new
 * difference belongs in `Dialect`. The history becomes a flat list with the system text first and
 * the turns in order, where one user turn may give several entries or none.
 */
#include <algorithm>

#include "llm/wire/chat_completions.h"
#include "llm/wire/common.h"
#include "llm/wire/deepseek_history.h"
#include "util/overloaded.h"
#include "util/text.h"

namespace vemra {
namespace {

// The turns with which a provider wants its reasoning back.
enum class ReasoningEcho { Never, WithToolCalls, Always };

// The defaults are the common dialect. A case in `dialect_of` names only what differs from it.
struct Dialect {
  ReasoningEcho reasoning_echo = ReasoningEcho::WithToolCalls;
  // The content of a turn that has tool calls and no text.
  Json silent_turn_content = nullptr;
  bool takes_tool_choice = true;
  // Further members of the body.
  Json extra = Json::object();
};

Dialect dialect_of(Provider provider, std::string_view model) {
  switch (provider) {
    case Provider::Vemra:
      return {.reasoning_echo = ReasoningEcho::Always};
    case Provider::Kimi:
      return model.starts_with("kimi-k2.6") ? Dialect{.extra = {{"thinking", {{"type", "enabled"}}}}} : Dialect{};
    case Provider::Qwen:
    case Provider::QwenIntl:
      return {.extra = {{"enable_thinking", true}}};
    case Provider::DeepSeek:
      return {.reasoning_echo = ReasoningEcho::Always, .silent_turn_content = "", .takes_tool_choice = false};
    case Provider::OpenRouter:
      return {.reasoning_echo = ReasoningEcho::Never};
    // A provider without a case of its own lands here and gets the defaults without any error.
    default:
      return {};
  }
}

// The joined text is trimmed as a whole, so blank blocks alone give "", which the callers treat as
// no text.
std::string visible_text(const Message& message) {
  std::vector<std::string_view> texts;
  for (const auto* block : message.blocks<TextBlock>()) texts.push_back(block->text);
  return std::string(trim(join(texts, "\n")));
}

Json text_part(std::string_view text) {
  return {{"type", "text"}, {"text", text}};
}

Json image_part(const ImageBlock& image) {
  return {{"type", "image_url"}, {"image_url", {{"url", data_url(image)}}}};
}

Json flatten_tool_result_content(const std::vector<ToolResultContent>& content) {
  // Text alone goes out as one string, and a single image turns the whole result into a list of
  // parts. An empty result passes this test too and takes the text path.
  if (std::ranges::all_of(content, [](const auto& entry) { return std::holds_alternative<TextBlock>(entry); }))
    return tool_result_to_text(content);

  const Overloaded as_part{[](const TextBlock& block) { return text_part(block.text); },
                           [](const ImageBlock& image) { return image_part(image); }};
  Json parts = Json::array();
  for (const ToolResultContent& entry : content) parts.push_back(std::visit(as_part, entry));
  return parts;
}

// The arguments travel as JSON text within a string, which `parse_tool_arguments` undoes when a
// reply is read.
Json tool_call_to_wire(const ToolCall& call) {
  return {{"id", call.id},
          {"type", "function"},
          {"function", {{"name", call.name}, {"arguments", to_json_text(call.input)}}}};
}

Json assistant_message(const Message& message, const Dialect& dialect) {
  const auto calls = message.blocks<ToolCall>();
  // This is the content for a turn without text: null, or the dialect's own choice if there are
  // calls. Visible text then replaces it.
  Json wire = {{"role", "assistant"}, {"content", calls.empty() ? Json() : dialect.silent_turn_content}};
  if (std::string text = visible_text(message); !text.empty()) wire["content"] = std::move(text);
  // The first `push_back` creates the list, so a turn without calls has no `tool_calls` member at
  // all.
  for (const auto* call : calls) wire["tool_calls"].push_back(tool_call_to_wire(*call));

  const auto reasoning = message.blocks<ReasoningContent>();
  // Under `WithToolCalls`, a turn that only answers goes back without its reasoning.
  const bool wanted = dialect.reasoning_echo == ReasoningEcho::Always ||
                      (dialect.reasoning_echo == ReasoningEcho::WithToolCalls && !calls.empty());
  // The test for an empty list must come before `back()`. Of several reasoning blocks only the
  // last is sent.
  if (wanted && !reasoning.empty() && !is_blank(reasoning.back()->text))
    wire["reasoning_content"] = reasoning.back()->text;
  return wire;
}

// Tool results are messages of their own, and must follow their calls at once.
void add_user_turn(const Message& message, Json& wire) {
  for (const auto* result : message.blocks<ToolUseResult>()) {
    wire.push_back({{"role", "tool"},
                    {"tool_call_id", result->tool_use_id},
                    {"content", flatten_tool_result_content(result->content)}});
  }

  // Text and images come after the results, so that they do not part a call from its result. A
  // turn with two results and a text gives the roles tool, tool, user.
  const std::string text = visible_text(message);
  const auto images = message.blocks<ImageBlock>();
  // Without images the content is a plain string. A turn that held only tool results adds nothing
  // more.
  if (images.empty()) {
    if (!text.empty()) wire.push_back({{"role", "user"}, {"content", text}});
    return;
  }
  Json parts = Json::array();
  if (!text.empty()) parts.push_back(text_part(text));
  for (const auto* image : images) parts.push_back(image_part(*image));
  wire.push_back({{"role", "user"}, {"content", std::move(parts)}});
}

Json build_chat_messages(const ModelRequest& request, const Dialect& dialect) {
  // The system entry is sent even when its text is empty.
  Json wire = Json::array({{{"role", "system"}, {"content", request.system}}});
  for (const Message& message : request.messages) {
    if (message.role == MessageRole::User) {
      add_user_turn(message, wire);
    } else {
      wire.push_back(assistant_message(message, dialect));
    }
  }
  return wire;
}

Json tool_to_wire(const ToolSchema& tool) {
  return {{"type", "function"},
          {"function", {{"name", tool.name}, {"description", tool.description}, {"parameters", tool.input_schema}}}};
}

}  // namespace

Json build_chat_request(Provider provider, std::string_view model, const ModelRequest& request) {
  // The check throws, so it comes before any work on the body.
  if (provider == Provider::DeepSeek) validate_deepseek_tool_context(request.messages);

  const Dialect dialect = dialect_of(provider, model);
  Json body = {
      {"model", model}, {"messages", build_chat_messages(request, dialect)}, {"max_tokens", request.max_tokens}};
  // As with the calls, no tools means no `tools` member, and `tool_choice` is then left out as
  // well.
  for (const ToolSchema& tool : request.tools) body["tools"].push_back(tool_to_wire(tool));
  if (!request.tools.empty() && dialect.takes_tool_choice) body["tool_choice"] = "auto";
  // This comes last and replaces members of the same name whole, so an extra called "messages"
  // would displace the history.
  body.update(dialect.extra);
  return body;
}

}  // namespace vemra
