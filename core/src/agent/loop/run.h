// The stages of `run_agent_with_events`, and the state that they share.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "agent/history/history.h"
#include "agent/loop/agent_loop.h"
#include "agent/records/run_recorder.h"
#include "telemetry/trace/run_trace.h"

namespace vemra {

struct AgentRun {
  // `options` must name the run's id and directory. Its prior messages move into the history.
  AgentRun(AgentOptions& options, const Tools& tools, const std::string& task, const Backend& backend,
           const AgentEventListener& listener);

  void emit(const AgentEvent& event) const;
  // Shows the texts to the user. The last one is the answer so far.
  void show(const std::vector<std::string>& texts, uint32_t number);
  // Ends the run with an error.
  void fail(const std::string& error, uint32_t number);
  bool compact_history();
  void mark_history_traced() { trace_mark = history.messages().size(); }

  const AgentOptions& options;
  const Tools& tools;
  const std::string& task;
  const Backend& backend;
  const AgentEventListener& listener;

  AgentRunRecorder recorder;
  RunTraceBuilder trace;
  // The first message of the history that the trace has not seen.
  size_t trace_mark;
  ToolContext context;
  History history;
  // That of the latest step, which a forced summary reuses.
  std::string system_prompt;
  // The tools that the latest step offered, and their schemas.
  std::vector<const Tool*> offered_tools;
  std::vector<ToolSchema> offered_schemas;
  // How often each call has been made, by its signature.
  std::map<std::string, uint32_t> call_counts;
  // Replies in a row that the token limit cut off.
  uint32_t truncations = 0;
  bool answered = false;
  AgentOutcome outcome;
};

// Whether a reply's text counts as shown to the user.
using VisibilityRule = bool (*)(const LLMResponse&);

// Sends the history as the request of that number, and records it with its response. Empty when the call failed for
// good, which has then failed the run.
std::optional<LLMResponse> ask_model(AgentRun& run, uint32_t number, std::span<const ToolSchema> tools,
                                     VisibilityRule is_visible);

// Runs and records one of the current step's calls. Whatever becomes of it, the model gets a result.
ToolUseResult run_tool_call(AgentRun& run, const ToolCall& call, uint32_t sequence);

// Gets an answer without tools from a run that had to stop before the model gave one.
void force_summary(AgentRun& run);

}  // namespace vemra
