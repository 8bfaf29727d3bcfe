/*
 * Turns a system prompt, a list of messages or a model's response into JSON text for a span
 * attribute. Each public function gives within_cap a builder, which is called a second time with a
 * tighter limit per text when the first result is too large. Parts carries that limit and is also
 * the visitor that maps each kind of block to its part.
 */
#include "telemetry/trace/chat_content.h"

#include <functional>

#include "telemetry/redaction.h"
#include "telemetry/switches.h"
#include "telemetry/tool_summaries.h"
#include "util/text.h"

namespace vemra {
namespace {

// Makes the parts of messages, with each text cut to `max_chars`.
struct Parts {
  size_t max_chars;

  Json text(std::string_view type, std::string_view content) const {
    return {{"type", type}, {"content", redact_and_truncate(content, max_chars)}};
  }

  // Null for what has no readable form.
  Json operator()(const ReasoningItem&) const { return nullptr; }
  Json operator()(const TextBlock& block) const { return text("text", block.text); }
  Json operator()(const ImageBlock& block) const { return text("text", placeholder(block)); }
  Json operator()(const ReasoningContent& block) const { return text("reasoning", block.text); }
  Json operator()(const ThinkingBlock& block) const { return text("reasoning", block.thinking); }

  Json operator()(const ToolCall& call) const {
    Json arguments = summarize_tool_args(call.input, query_text_enabled());
    // Arguments that fit stay a JSON object. Larger ones become a string holding the start of
    // their JSON text, so a reader must expect either form.
    if (const std::string whole = to_json_text(arguments); count_chars(whole) > max_chars)
      arguments = truncate_chars(whole, max_chars);
    return {{"type", "tool_call"}, {"id", call.id}, {"name", call.name}, {"arguments", std::move(arguments)}};
  }

  Json operator()(const ToolUseResult& result) const {
    // The texts are joined before they are cut, so `max_chars` bounds the whole response and not
    // each block in it.
    std::vector<std::string> texts;
    for (const ToolResultContent& item : result.content) {
      const auto* block = std::get_if<TextBlock>(&item);
      texts.push_back(block ? block->text : placeholder(std::get<ImageBlock>(item)));
    }
    return {{"type", "tool_call_response"},
            {"id", result.tool_use_id},
            {"response", redact_and_truncate(join(texts, "\n"), max_chars)}};
  }

  static std::string placeholder(const ImageBlock& image) {
    return fmt::format("[image {} omitted]", image.media_type);
  }
};

Json input_message(const Message& message, const Parts& parts) {
  Json list = Json::array();
  for (const Block& block : message.content) {
    if (Json part = std::visit(parts, block); !part.is_null()) list.push_back(std::move(part));
  }
  // One tool result is enough to make the sender "tool", even when the message also holds text.
  // The assistant's own messages ignore this.
  const char* sender = message.blocks<ToolUseResult>().empty() ? "user" : "tool";
  return {{"role", message.role == MessageRole::Assistant ? "assistant" : sender}, {"parts", std::move(list)}};
}

Json output_message(const LLMResponse& response, const Parts& parts) {
  Json list = Json::array();
  for (const ThinkingBlock& block : response.thinking_blocks) list.push_back(parts(block));
  // The plain reasoning text is used only when there are no thinking blocks, so the reasoning is
  // not listed twice.
  if (list.empty() && !is_blank(response.reasoning_content))
    list.push_back(parts.text("reasoning", response.reasoning_content));
  for (const std::string& block : response.text_blocks) {
    if (is_blank(block)) continue;
    // A text block can be reasoning in disguise: "[Thinking] check the date" becomes a reasoning
    // part with "check the date".
    const auto thought = strip_prefix(trim(block), "[Thinking] ");
    list.push_back(parts.text(thought ? "reasoning" : "text", trim(thought.value_or(block))));
  }
  for (const ToolCall& call : response.tool_calls) list.push_back(parts(call));
  return {{"role", "assistant"}, {"parts", std::move(list)}, {"finish_reason", stored_name(response.stop_reason)}};
}

// The limit counts the characters of one text, but the cap counts the bytes of the whole. Eight
// ASCII texts of 20,000 characters are over 150,000 bytes, while at 2000 each they come to little
// more than 16,000. `build` may run twice, so it must not use up what it reads.
std::string within_cap(const std::function<Json(const Parts&)>& build) {
  for (const size_t max_chars : {20'000, 2000}) {
    if (std::string text = to_json_text(build({max_chars})); text.size() <= MAX_CONTENT_BYTES) return text;
  }
  // This marker is plain text, not JSON like the other results.
  return "[chat content omitted: exceeds trace attribute cap]";
}

}  // namespace

std::string system_instructions_text(std::string_view system) {
  return within_cap([&](const Parts& parts) { return Json::array({parts.text("text", system)}); });
}

std::string input_messages_text(std::span<const Message> messages) {
  return within_cap([&](const Parts& parts) {
    Json list = Json::array();
    for (const Message& message : messages) list.push_back(input_message(message, parts));
    return list;
  });
}

std::string output_messages_text(const LLMResponse& response) {
  return within_cap([&](const Parts& parts) { return Json::array({output_message(response, parts)}); });
}

}  // namespace vemra
