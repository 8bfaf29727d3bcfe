/*
 * Drives a run step by step: offer tools, compact the history, ask the model, act on its reply.
 * The state is kept in AgentRun, and the loop goes on until that shows an answer, an error, a
 * degraded reason or the last permitted step. A run left with neither answer nor error is given a
 * forced summary. Closing then writes the report, finishes the records and the trace, and
 * announces the end, in that order.
 */
#include "agent/loop/agent_loop.h"

#include "agent/history/content.h"
#include "agent/loop/run.h"
#include "agent/prompt/system_prompt.h"
#include "agent/prompt/texts.h"
#include "agent/records/report.h"
#include "agent/records/run_dirs.h"
#include "agent/records/run_state.h"
#include "agent/skills/evidence.h"
#include "util/files.h"
#include "util/log.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

constexpr uint32_t STEPS_LEFT_AT_BUDGET_NOTE = 5;
constexpr uint32_t MAX_TRUNCATIONS = 3;

std::string new_run_id() {
  const Timestamp time = now();
  // The last six digits are the nanoseconds within the current millisecond: a time whose seconds
  // end in .123456789 gives 456789. They help to tell apart runs that start in the same second.
  return fmt::format("{}-{:06}", format_utc(time, "%Y%m%d-%H%M%S"), time.time_since_epoch() / 1ns % 1'000'000);
}

// Also brings the system prompt in line with them, and with the date. The schemas are copied again only when other
// tools have become available: copying each on every step was a cost of its own.
const std::vector<ToolSchema>& offer_tools(AgentRun& run) {
  std::vector<const Tool*> available;
  for (const Tool& tool : run.tools) {
    if (tool.is_available(run.context)) available.push_back(&tool);
  }
  // This compares pointers into `run.tools`, so that list must stay in place as long as the run
  // lasts.
  if (available != run.offered_tools) {
    run.offered_tools = std::move(available);
    run.offered_schemas.clear();
    for (const Tool* tool : run.offered_tools)
      run.offered_schemas.push_back({tool->name, tool->description, tool->input_schema});
  }
  std::vector<std::string_view> names;
  for (const Tool* tool : run.offered_tools) names.push_back(tool->name);
  run.system_prompt = build_system_prompt(names, run.options.extra_instructions);
  return run.offered_schemas;
}

// A reply that was cut off is of no use, unless it got as far as calling tools.
bool is_usable(const LLMResponse& response) {
  return response.stop_reason != StopReason::MaxTokens || !response.tool_calls.empty();
}

// The cut reply itself is not put into the history. The first two in a row add a note for the next
// step; the third sets the degraded reason, which ends the loop and leads to a forced summary. An
// accepted reply starts the count again.
void discard_truncated_reply(AgentRun& run) {
  const uint32_t step = run.outcome.steps;
  log_warning("response truncated by max_tokens with no tool calls step={} truncation_retries={}", step,
              ++run.truncations);
  if (run.truncations < MAX_TRUNCATIONS) return run.history.add(Message::user(prompt_text("truncation_note")));

  run.outcome.degraded_reason = fmt::format("model output was truncated by the max_tokens limit ({}) {} times in a row",
                                            run.options.max_tokens, run.truncations);
  log_warning("forcing a concise summary after repeated truncation step={} error={}", step,
              *run.outcome.degraded_reason);
}

void accept_reply(AgentRun& run, const LLMResponse& response, const std::vector<std::string>& texts) {
  run.truncations = 0;
  run.history.add(assistant_message_for_history(response));
  // The trace was already given this reply in `ask_model`, so the mark moves past it and the next
  // traced call begins with what is added after it.
  run.mark_history_traced();
  run.show(texts, run.outcome.steps);

  Json calls = Json::array();
  for (const ToolCall& call : response.tool_calls) calls.push_back({{"name", call.name}, {"input", call.input}});
  run.context.run_state().note_assistant_step(run.outcome.steps, join(texts, "\n"), std::move(calls));
}

// The results of one reply go back together in a single user message, in the order of the calls.
void run_tool_calls(AgentRun& run, const std::vector<ToolCall>& calls) {
  Message results{.role = MessageRole::User};
  uint32_t sequence = 0;
  for (const ToolCall& call : calls) results.content.emplace_back(run_tool_call(run, call, ++sequence));
  // Equality makes the note appear at most once: with 30 steps allowed it follows the calls of
  // step 25. With a limit of 5 or less the difference never gets that high, and no note is sent.
  if (run.options.max_steps - run.outcome.steps == STEPS_LEFT_AT_BUDGET_NOTE)
    results.content.emplace_back(TextBlock{prompt_text("budget_note")});
  run.history.add(std::move(results));
}

void act_on(AgentRun& run, const LLMResponse& response) {
  const ReplyTexts texts = split_thinking(response);
  // Thinking is sent before the reply is judged, so listeners also get that of a reply which is
  // then discarded.
  if (!is_blank(response.reasoning_content))
    run.emit(agent_event::Thinking{response.reasoning_content, run.outcome.steps});
  if (!texts.thinking.empty()) run.emit(agent_event::Thinking{join(texts.thinking, "\n"), run.outcome.steps});

  if (!is_usable(response)) return discard_truncated_reply(run);
  // An empty reply degrades the run only if there is no earlier text to fall back on. Otherwise it
  // is accepted as the end of the run, and the earlier text stands as the answer.
  if (response.tool_calls.empty() && texts.visible.empty() && run.outcome.final_text.empty()) {
    run.outcome.degraded_reason = "model returned no answer";
    return;
  }
  accept_reply(run, response, texts.visible);
  run.answered = response.tool_calls.empty();
  if (!run.answered) run_tool_calls(run, response.tool_calls);
}

void run_step(AgentRun& run) {
  // Counted before the model is asked, so a step whose request fails is included in the outcome.
  const uint32_t step = run.context.current_step = ++run.outcome.steps;
  run.emit(agent_event::StepStarted{step});
  log_debug("agent step start step={}", step);

  // Has to come before the request, which sends the system prompt that is rebuilt here.
  const std::vector<ToolSchema>& schemas = offer_tools(run);
  // The model may no longer see a skill that it read.
  if (run.compact_history()) run.context.skill_evidence().clear_loaded_skills();

  // The rule passed along has a cut-off reply recorded as not visible, in line with its being
  // discarded in `act_on`.
  if (const auto response = ask_model(run, step, schemas, is_usable)) return act_on(run, *response);
  log_warning("backend error step={} error={}", step, *run.outcome.error);
  run.outcome.final_text = "API error: " + *run.outcome.error;
}

bool has_next_step(const AgentRun& run) {
  return !run.answered && !run.outcome.error && !run.outcome.degraded_reason &&
         run.outcome.steps < run.options.max_steps;
}

AgentOutcome close_run(AgentRun& run) {
  AgentOutcome& outcome = run.outcome;
  outcome.usage = run.recorder.usage();
  log_failure("failed to write the report", [&] {
    write_file(outcome.run_dir / REPORT_FILE,
               report_with_artifacts(outcome.final_text, run.context.run_state().artifact_records()));
  });
  run.recorder.finish(outcome.steps, outcome.error, outcome.degraded_reason);

  run.trace.finish(outcome.steps, outcome.error, outcome.degraded_reason);
  // Last, so that a run which cannot close its record is never announced as finished.
  if (!outcome.error) {
    run.emit(agent_event::RunFinished{outcome.run_id, outcome.final_text, outcome.degraded_reason, outcome.steps,
                                      outcome.degraded_reason.has_value()});
  }
  // `outcome` is a reference into the run, so a plain return would copy it. The run's own outcome
  // must not be read afterwards.
  return std::move(outcome);
}

}  // namespace

AgentOutcome run_agent_with_events(AgentOptions options, const Tools& tools, const std::string& task,
                                   const Backend& backend, const AgentEventListener& listener) {
  // The id and the directory must be filled in before the run is built from these options.
  if (is_blank(options.run_id)) options.run_id = new_run_id();
  if (options.run_dir.empty()) options.run_dir = make_run_dir(task);

  AgentRun run(options, tools, task, backend, listener);
  run.emit(agent_event::RunStarted{options.run_id, task, backend.label()});
  while (has_next_step(run)) run_step(run);
  // This also covers a limit of 0 steps, where the loop never starts and the summary is the only
  // request.
  if (!run.answered && !run.outcome.error) force_summary(run);
  return close_run(run);
}

}  // namespace vemra
