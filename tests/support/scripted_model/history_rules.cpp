/*
 * Gives out tool call ids with the proof of their reasoning, and later refuses a history that does
 * not bring them back properly. issue has to run before the reply is written, because it changes
 * the content and answers the proof to write. What it notes in owed_ stays there, so check tests
 * an old call again in each later request.
 */
#include "support/scripted_model/history_rules.h"

#include <algorithm>
#include <set>

#include "util/random.h"

namespace vemra::test {
namespace {

// A turn's results must settle all calls of the turn before it, and only then may its own calls
// open. The sets hold views into `call`.
void check_pairing(const ModelCall& call) {
  std::set<std::string_view> seen;
  std::set<std::string_view> pending;
  const auto require_answered = [&] {
    if (!pending.empty()) throw Error("tool call {} has no result right after it", *pending.begin());
  };
  for (const SeenMessage& message : call.messages) {
    for (const SeenToolResult& result : message.tool_results) {
      if (pending.erase(result.call_id) == 0) throw Error("tool result {} answers no call", result.call_id);
    }
    require_answered();
    for (const SeenToolCall& tool_call : message.tool_calls) {
      if (!seen.insert(tool_call.id).second) throw Error("tool call id {} is used twice", tool_call.id);
      pending.insert(tool_call.id);
    }
  }
  // Calls in the last turn have no turn after them, so they are refused here.
  require_answered();
}

}  // namespace

std::string HistoryRules::issue(const ModelService& service, Reply::Content& content) {
  if (service.always_reasons && content.reasoning.empty() && !content.tool_calls.empty())
    content.reasoning = "A tool is needed.";

  // Chat Completions has no signature, so there the reasoning text is its own proof. The address
  // tells the format, as services refer to the shared constants.
  const std::string proof = &service.format == &CHAT_COMPLETIONS ? content.reasoning : "sealed-" + random_hex(16);
  for (SeenToolCall& call : content.tool_calls) {
    call.id = "call_" + random_hex(16);
    if (service.wants_reasoning_back && !content.reasoning.empty()) owed_[call.id] = {service.name, proof};
  }
  return proof;
}

void HistoryRules::check(const ModelCall& call) const {
  if (call.messages.empty()) throw Error("at least one message is required");
  check_pairing(call);
  for (const SeenMessage& message : call.messages) check_reasoning(call, message);
}

void HistoryRules::check_reasoning(const ModelCall& call, const SeenMessage& message) const {
  for (const SeenToolCall& tool_call : message.tool_calls) {
    const auto owed = owed_.find(tool_call.id);
    // Ids not on record and calls that another service issued need no reasoning.
    if (owed == owed_.end() || owed->second.service != call.provider) continue;
    if (std::ranges::count(message.reasoning, owed->second.reasoning) == 0)
      throw Error("tool call {} came back without its reasoning", tool_call.id);
  }
}

}  // namespace vemra::test
