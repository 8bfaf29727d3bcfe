/*
 * Builds the one request that the Anthropic, chat and Responses tests share, so their expected
 * bodies show how each format treats the same history. A change to a block here changes the
 * expected JSON in all three.
 */
#pragma once

#include "llm/backend.h"

namespace vemra::test {

// A history with every kind of block.
inline ModelRequest sample_request() {
  // Static storage keeps the messages and tools alive after the return, so a request that merely
  // refers to them stays valid.
  static const ImageBlock image{.data = "QQ==", .media_type = "image/png"};
  static const std::vector<Message> messages = {
      {MessageRole::User, {TextBlock{" look "}, image}},
      {MessageRole::Assistant,
       {ReasoningContent{"plain"}, ThinkingBlock{"signed", "sig"}, ReasoningItem{{{"type", "reasoning"}}},
        TextBlock{"a"}, ToolCall{"1", "find", {{"q", 1}}}, TextBlock{"b"}, ToolCall{"2", "find", Json::object()}}},
      {MessageRole::User,
       {TextBlock{"go on"}, ToolUseResult{"1", {TextBlock{"x"}, TextBlock{"y"}}},
        ToolUseResult{"2", {TextBlock{"z"}, image}}}},
  };
  static const std::vector<ToolSchema> tools = {{"find", "Finds.", {{"type", "object"}}}, {"wait", "", Json::object()}};
  return {.system = "Be brief.", .messages = messages, .tools = tools, .max_tokens = 99};
}

}  // namespace vemra::test
