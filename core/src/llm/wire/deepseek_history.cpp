/*
 * Checks a history in one pass, with a set of the call ids that still await a result. Assistant
 * turns add ids and the other turns remove them, and the set must be empty whenever an assistant
 * turn starts and at the end. The first breach throws. The set holds views into the messages and
 * copies no id.
 */
#include "llm/wire/deepseek_history.h"

#include <algorithm>
#include <set>

#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

using PendingIds = std::set<std::string_view>;

[[noreturn]] void refuse(std::string_view message, std::string_view code = "invalid_tool_context") {
  throw Error("DeepSeek API error | status=400 | code={} | message={}", code, message);
}

void open_calls(const Message& message, PendingIds& pending) {
  if (!pending.empty()) refuse("assistant turn started before every prior tool call had a matching result");
  // One block that is not blank serves all calls of the turn, and a turn without calls needs none.
  const bool has_reasoning =
      std::ranges::any_of(message.blocks<ReasoningContent>(), [](const auto* block) { return !is_blank(block->text); });
  for (const auto* call : message.blocks<ToolCall>()) {
    if (!has_reasoning) refuse("assistant tool call is missing its reasoning_content", "invalid_reasoning_context");
    // `insert` reports false for an id already in the set. As the set starts each turn empty, an
    // id may come again in a later turn.
    if (is_blank(call->id) || !pending.insert(call->id).second)
      refuse("assistant history contains an empty or duplicate tool call id");
  }
}

void close_calls(const Message& message, PendingIds& pending) {
  for (const auto* result : message.blocks<ToolUseResult>()) {
    // `erase` gives 0 for an id that was never opened and for one already answered, so a second
    // result for a call fails too.
    if (pending.erase(result->tool_use_id) == 0) refuse("tool result has no matching assistant tool call");
  }
}

}  // namespace

void validate_deepseek_tool_context(std::span<const Message> messages) {
  PendingIds pending;
  for (const Message& message : messages) {
    if (message.role == MessageRole::Assistant) {
      open_calls(message, pending);
    } else {
      close_calls(message, pending);
    }
  }
  if (!pending.empty()) refuse("assistant tool call has no matching tool result");
}

}  // namespace vemra
