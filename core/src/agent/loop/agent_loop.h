// One run of the agent, from a task to its answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent/loop/events.h"
#include "agent/loop/recovery.h"
#include "agent/tool/tool.h"
#include "llm/backend.h"
#include "util/path.h"

namespace vemra {

struct AgentOptions {
  std::optional<uint64_t> media_generation;
  // Appended to the system prompt.
  std::string extra_instructions;
  std::vector<std::string> enabled_sites;
  // The conversation's earlier turns, oldest first.
  std::vector<Message> prior_messages;
  // Made up when blank.
  std::string run_id;
  // A new one under the runs root when empty.
  Path run_dir;
  std::optional<std::string> session_id;
  // A history of more than `compact_threshold` messages is folded into a summary and its last `compact_keep`.
  size_t compact_threshold = 20;
  size_t compact_keep = 10;
  ToolFailureRecovery recovery;
  uint32_t max_steps = 30;
  // For the reasoning and the answer of one reply together.
  uint32_t max_tokens = 8192;
};

struct AgentOutcome {
  std::string run_id;
  Path run_dir;
  // The last text that the model showed. It is no answer when there is an `error`.
  std::string final_text;
  TokenUsage usage;
  // The model error that ended the run.
  std::optional<std::string> error;
  // Why the answer is partial. Never set together with `error`.
  std::optional<std::string> degraded_reason;
  // Forced summaries do not count.
  uint32_t steps = 0;
};

// Asks the model and runs the tools that it calls until it answers, and records all of it in the run directory. A run
// that has to stop early gets a tool-free summary. A failure of the model is in the outcome; only a record that cannot
// be written is thrown. That, like cancellation, leaves the records stamped "interrupted".
AgentOutcome run_agent_with_events(AgentOptions options, const Tools& tools, const std::string& task,
                                   const Backend& backend, const AgentEventListener& listener = {});

}  // namespace vemra
