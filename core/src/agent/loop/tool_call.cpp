#include "agent/history/content.h"
#include "agent/loop/run.h"
#include "agent/prompt/texts.h"
#include "agent/records/run_state.h"
#include "agent/skills/evidence.h"
#include "agent/tool/signature.h"
#include "async/cancellation.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

using agent_event::ToolCallFinished;
using agent_event::ToolCallId;

constexpr uint32_t MAX_UNREMARKED_REPEATS = 2;

struct CallOutcome {
  ToolResult result;
  // Set when the tool could not be called or threw, but not for a failure that it described itself.
  std::optional<std::string> error;
};

CallOutcome refusal(const std::string& message) {
  return {ToolResult::failure("Error: " + message), message};
}

CallOutcome call_tool(const Tools& tools, const Json& input, const ToolContext& context) {
  const Tool* tool = find_tool(tools, context.tool_name);
  if (!tool) return refusal(fmt::format("Unknown tool '{}'", context.tool_name));
  if (!tool->is_available(context)) return refusal(fmt::format("Tool '{}' is not currently available", tool->name));
  try {
    return {tool->call(input, context)};
  } catch (const std::exception& failure) {
    return {ToolResult::failure(fmt::format("Error executing {}: {}", tool->name, failure.what())), failure.what()};
  }
}

CallOutcome dispatch_tool(const Tools& tools, const Json& input, const ToolContext& context) {
  // A tool may act before it first waits, and a cancelled run must do nothing more in the user's name.
  throw_if_cancelled();
  CallOutcome outcome = call_tool(tools, input, context);
  context.skill_evidence().record_tool_outcome(context.tool_name, input, !outcome.result.is_error,
                                               context.current_step);
  return outcome;
}

RecoveryOutcome recover_after_tool(const ToolFailureRecovery& recovery, std::string_view tool_name, bool retried) {
  try {
    return recovery ? recovery(tool_name, retried) : RecoveryOutcome();
  } catch (const std::exception& failure) {
    return {RecoveryOutcome::Kind::Failed, failure.what()};
  }
}

CallOutcome degrade(AgentRun& run, ToolResult result, std::string_view what_happened, const std::string& reason) {
  run.outcome.degraded_reason = reason;
  result.blocks.insert(result.blocks.begin(), ToolText{fmt::format("[{}: {}. Use prior results for the final answer.]",
                                                                   what_happened, reason)});
  return {std::move(result), reason};
}

CallOutcome dispatch_with_recovery(AgentRun& run, const ToolCallId& id, const Json& input, const ToolContext& context) {
  using enum RecoveryOutcome::Kind;
  for (bool retried = false;; retried = true) {
    CallOutcome outcome = dispatch_tool(run.tools, input, context);
    const RecoveryOutcome recovery = recover_after_tool(run.options.recovery, id.name, retried);
    if (recovery.kind == NotNeeded) return outcome;
    if (recovery.kind == Failed)
      return degrade(run, std::move(outcome.result), "Browser tools are unavailable", recovery.reason);
    // Its program may already have clicked a send button.
    if (id.name == "browser_script") return outcome;
    if (retried) {
      return degrade(run, std::move(outcome.result), "Tool execution stopped",
                     id.name + " still requires recovery after its single retry");
    }
    log_info("tool dependency recovered; retrying step={} sequence={} tool={}", id.step, id.sequence, id.name);
  }
}

CallOutcome execute(AgentRun& run, const ToolCallId& id, const Json& input, const Path& tool_dir) {
  if (run.outcome.degraded_reason)
    return refusal("tool skipped because recovery already failed: " + *run.outcome.degraded_reason);

  const ProgressRelay relay([&](const ToolProgressEvent& progress) {
    run.emit(agent_event::ToolProgress{id, progress});
  });
  ToolContext context = run.context;
  context.tool_name = id.name;
  context.tool_dir = tool_dir;
  context.progress_sender = relay.sender();
  return dispatch_with_recovery(run, id, input, context);
}

// An input that the tool cannot complete is left for its call to refuse.
Json effective_input(const Tools& tools, const ToolCall& call) {
  Json input = call.input;
  if (const Tool* tool = find_tool(tools, call.name))
    log_failure("failed to fill in the defaults of " + call.name, [&] { input = tool->effective_input(call.input); });
  return input;
}

Json content_for_log(const ToolResult& result) {
  Json blocks = blocks_to_json(result.blocks);
  for (Json& block : blocks) block.erase("data");
  return blocks;
}

void announce_result(AgentRun& run, const ToolCallId& id, const Json& input, const CallOutcome& outcome,
                     Duration took) {
  const std::string summary = truncate_chars(outcome.result.flat_text(), ToolCallFinished::MAX_SUMMARY_CHARS);
  Json content = content_for_log(outcome.result);
  run.trace.record_tool({id.step, id.sequence, id.name, took, outcome.error}, input, content);
  run.emit(ToolCallFinished{id, summary, outcome.error, input, std::move(content), to_millis(took)});
  run.context.run_state().note_tool_result(id.step, id.name, input, summary, to_seconds(took));
}

ToolUseResult result_for_model(const ToolCall& call, const ToolResult& result, uint32_t repeat_count) {
  ToolUseResult answer{.tool_use_id = call.id};
  if (repeat_count > MAX_UNREMARKED_REPEATS)
    answer.content.emplace_back(TextBlock{prompt_text("repeat_note", call.name, repeat_count)});
  answer.content.emplace_back(TextBlock{tool_result_for_history(result.blocks)});
  return answer;
}

}  // namespace

ToolUseResult run_tool_call(AgentRun& run, const ToolCall& call, uint32_t sequence) {
  const ToolCallId id{call.id, call.name, run.outcome.steps, sequence};
  const uint32_t repeat_count = ++run.call_counts[tool_call_signature(call.name, call.input)];
  const Json input = effective_input(run.tools, call);

  ToolCallRecorder record = run.recorder.start_tool_call(id.step, sequence, call.name, input);
  run.emit(agent_event::ToolCallStarted{id, input, repeat_count});
  run.context.run_state().note_tool_call(id.step, call.name, input);

  const Instant started = Clock::now();
  const CallOutcome outcome = execute(run, id, input, record.dir());
  const Duration took = Clock::now() - started;

  record.finish_blocks(outcome.result.blocks, to_millis(took), outcome.error);
  announce_result(run, id, input, outcome, took);
  return result_for_model(call, outcome.result, repeat_count);
}

}  // namespace vemra
