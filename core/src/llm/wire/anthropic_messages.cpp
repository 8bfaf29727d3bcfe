/*
 * Translates messages into requests for the Messages API, and its replies into an `LLMResponse`.
 * On the way out, one visitor turns content blocks into JSON, and the system text and tools get a
 * cache mark. On the way in, `decode_reply` parses the body and hands it to `read_reply`, which
 * sorts the blocks into lists by type and then derives the joined reasoning and the token counts.
 * A failure on the way in surfaces as a `MalformedReply`.
 */
#include "llm/wire/anthropic_messages.h"

#include <algorithm>

#include "llm/strict_json.h"
#include "llm/wire/common.h"

namespace vemra {
namespace {

constexpr std::string_view ADAPTIVE_THINKING_MODELS[] = {
    "claude-fable-5",  "claude-mythos",     "claude-opus-4-6", "claude-opus-4-7",
    "claude-opus-4-8", "claude-sonnet-4-6", "claude-sonnet-5",
};

// Gives null for the reasoning of other providers.
struct BlockToWire {
  Json operator()(const TextBlock& block) const { return {{"type", "text"}, {"text", block.text}}; }
  Json operator()(const ImageBlock& image) const {
    return {{"type", "image"},
            {"source", {{"type", "base64"}, {"media_type", image.media_type}, {"data", image.data}}}};
  }
  Json operator()(const ThinkingBlock& block) const {
    return {{"type", "thinking"}, {"thinking", block.thinking}, {"signature", block.signature}};
  }
  Json operator()(const ToolCall& call) const {
    return {{"type", "tool_use"}, {"id", call.id}, {"name", call.name}, {"input", call.input}};
  }
  Json operator()(const ToolUseResult& result) const {
    // A tool result holds blocks itself, so `all` runs this same visitor over them.
    return {{"type", "tool_result"}, {"tool_use_id", result.tool_use_id}, {"content", all(result.content)}};
  }
  Json operator()(const ReasoningContent&) const { return nullptr; }
  Json operator()(const ReasoningItem&) const { return nullptr; }

  template <typename Blocks>
  Json all(const Blocks& blocks) const {
    // Starting from an array makes an empty list go out as [] and not as null.
    Json content = Json::array();
    for (const auto& block : blocks) {
      // Null marks a block that has no form here, and is dropped so that it never stands in the
      // list.
      if (Json wire = std::visit(*this, block); !wire.is_null()) content.push_back(std::move(wire));
    }
    return content;
  }
};

Json messages_to_wire(std::span<const Message> messages) {
  Json wire = Json::array();
  for (const Message& message : messages)
    wire.push_back({{"role", wire_name(message.role)}, {"content", BlockToWire().all(message.content)}});
  return wire;
}

// The cache takes everything up to the marked entry.
Json cached(Json entries) {
  // `back()` must not be called on an empty array. One mark on the last tool covers the tools
  // before it as well.
  if (!entries.empty()) entries.back()["cache_control"] = {{"type", "ephemeral"}};
  return entries;
}

Json system_to_wire(std::string_view system) {
  // An empty text goes out as a plain string, so no empty block is marked for the cache.
  if (system.empty()) return "";
  return cached(Json::array({{{"type", "text"}, {"text", system}}}));
}

Json tools_to_wire(std::span<const ToolSchema> tools) {
  Json wire = Json::array();
  for (const ToolSchema& tool : tools)
    wire.push_back({{"name", tool.name}, {"description", tool.description}, {"input_schema", tool.input_schema}});
  return cached(std::move(wire));
}

// Order is kept within a type but not between types, as each has its own list. A block of another
// type is skipped, while a text or tool call that lacks one of its keys throws.
void read_block(const Json& block, LLMResponse& response) {
  const std::string type = block.at("type");
  if (type == "text") {
    response.text_blocks.push_back(block.at("text"));
  } else if (type == "tool_use") {
    response.tool_calls.push_back({.id = block.at("id"), .name = block.at("name"), .input = block.at("input")});
  } else if (type == "thinking") {
    response.thinking_blocks.push_back({block.value("thinking", ""), block.value("signature", "")});
  }
}

// The report as it came, with 0 for each count that it lacks.
Json read_usage_report(const Json& reply) {
  // A reply without usage gets an empty object, and so 0 for each count. Usage that is there but
  // is no object is an error.
  Json report = require_object(reply.value("usage", Json::object()), "usage");
  // This check has to come before `from_anthropic`, which would quietly read a mistyped count as
  // 0.
  for (const char* key : {"input_tokens", "output_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"})
    report[key] = report.contains(key) ? required_count(report, key) : 0;
  return report;
}

StopReason read_stop_reason(const Json& reply) {
  // A missing or null reason equals none of the names and ends as `Other`, but one that is not a
  // string throws.
  const auto name = optional_field<std::string>(reply, "stop_reason");
  if (name == "end_turn") return StopReason::EndTurn;
  if (name == "tool_use") return StopReason::ToolUse;
  return name == "max_tokens" ? StopReason::MaxTokens : StopReason::Other;
}

LLMResponse read_reply(const Json& reply) {
  require_object(reply, "the reply");
  LLMResponse response{.stop_reason = read_stop_reason(reply)};
  // The key is checked first because `[]` on a constant object needs it to exist.
  if (reply.contains("content")) {
    for (const Json& block : require_array(reply["content"], "content")) read_block(block, response);
  }

  // The joined text is an addition: the blocks stay in the response with their signatures, which
  // `BlockToWire` sends back with the thinking.
  std::vector<std::string> thoughts;
  for (const ThinkingBlock& block : response.thinking_blocks) thoughts.push_back(block.thinking);
  response.reasoning_content = join_reasoning(thoughts);
  // The completed report is stored first and the counts are read from that copy, so the two agree.
  response.usage = TokenUsage::from_anthropic(response.provider_usage.emplace(read_usage_report(reply)));
  return response;
}

}  // namespace

Json build_anthropic_request(std::string_view model, const ModelRequest& request) {
  Json body = {{"model", model},
               {"max_tokens", request.max_tokens},
               {"system", system_to_wire(request.system)},
               {"messages", messages_to_wire(request.messages)},
               {"tools", tools_to_wire(request.tools)}};
  // The families are prefixes, so a longer name such as "claude-opus-4-6-x" matches too. The
  // comparison heeds case.
  if (std::ranges::any_of(ADAPTIVE_THINKING_MODELS, [&](auto family) { return model.starts_with(family); }))
    body["thinking"] = {{"type", "adaptive"}, {"display", "summarized"}};
  return body;
}

LLMResponse parse_anthropic_reply(std::string_view body) {
  return decode_reply(body, read_reply);
}

}  // namespace vemra
