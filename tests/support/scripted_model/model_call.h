#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_exchange.h"

namespace vemra::test {

struct SeenToolCall {
  std::string id;
  std::string name;
  Json input;
};

struct SeenToolResult {
  std::string call_id;
  std::string text;
};

// One turn of the history. The results of a turn's tool calls are in the user's turn after it.
struct SeenMessage {
  bool from_user = true;
  std::string text;
  // As data URLs.
  std::vector<std::string> images;
  // What was sent back of the model's reasoning: its text, signature or encrypted form.
  std::vector<std::string> reasoning;
  std::vector<SeenToolCall> tool_calls;
  std::vector<SeenToolResult> tool_results;
};

// A request that the scripted model got, read the same way whatever its wire format.
struct ModelCall {
  // As `ScriptedModel::use` takes it.
  std::string provider;
  std::string model;
  std::string system;
  std::vector<SeenMessage> messages;
  // The names of those on offer.
  std::vector<std::string> tools;
  std::optional<uint64_t> max_tokens;
  // Why it was refused, or "".
  std::string refusal;
  // As it came over the wire; `http.json()` is the body.
  Request http;

  // The last text that the user's side sent, tool results aside.
  std::string last_user_text() const;
  // The text of every tool result in the history, oldest first.
  std::vector<std::string> results() const;
  // The last of them, or "".
  std::string last_result() const;
  // All texts and tool results of the history, one after the other.
  std::string history_text() const;
};

}  // namespace vemra::test
