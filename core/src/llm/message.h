// A conversation in the terms of no particular provider. Each wire format sends the blocks that it has a place for and
// leaves the others out.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "util/json.h"

namespace vemra {

struct TextBlock {
  std::string text;
};

struct ImageBlock {
  // Standard Base64.
  std::string data;
  std::string media_type;
};

// The three forms in which providers hand out their reasoning, to get it back unchanged with the same turn.

// Chat Completions: plain text.
struct ReasoningContent {
  std::string text;
};

// Anthropic: signed text.
struct ThinkingBlock {
  std::string thinking;
  std::string signature;
};

// The Responses API: an opaque item.
struct ReasoningItem {
  Json item;
};

// A tool use, in a response as in the history.
struct ToolCall {
  std::string id;
  std::string name;
  Json input;
};

using ToolResultContent = std::variant<TextBlock, ImageBlock>;

// The answer to a `ToolCall`, which travels in a user message. A failure is told in the content like any other result.
struct ToolUseResult {
  std::string tool_use_id;
  std::vector<ToolResultContent> content;
};

using Block =
    std::variant<TextBlock, ImageBlock, ReasoningContent, ThinkingBlock, ReasoningItem, ToolCall, ToolUseResult>;

enum class MessageRole { User, Assistant };

struct Message {
  MessageRole role = MessageRole::User;
  std::vector<Block> content;

  static Message user(std::string text) { return {MessageRole::User, {TextBlock{std::move(text)}}}; }
  static Message assistant(std::string text) { return {MessageRole::Assistant, {TextBlock{std::move(text)}}}; }

  // The blocks of one kind, in order.
  template <typename Kind>
  std::vector<const Kind*> blocks() const {
    std::vector<const Kind*> found;
    for (const Block& block : content) {
      if (const auto* match = std::get_if<Kind>(&block)) found.push_back(match);
    }
    return found;
  }
};

// A tool as it is offered to the model.
struct ToolSchema {
  std::string name;
  std::string description;
  Json input_schema;
};

}  // namespace vemra
