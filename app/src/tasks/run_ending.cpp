/*
 * Carries the ending of a run into the places that keep it, and reads it back from them.
 * `record_in_files` stamps the run's record and adds a turn to the conversation, and `apply_to`
 * fills the task's snapshot. `of_turn` and `of_task` go the other way, so a change to how an
 * ending is written must be matched there.
 */
#include "tasks/run_ending.h"

#include <algorithm>

#include "agent/records/run_dirs.h"
#include "agent/records/status_record.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// Written by `turn_text` and looked for by `of_turn`, so both must use the same text.
std::string error_prefix(TaskStatus status) {
  return fmt::format("[task {}: ", to_string(status));
}

// What stands for the agent's turn in the conversation.
std::string turn_text(const RunEnding& ending) {
  if (ending.status == TaskStatus::Cancelled) return "[cancelled by user]";
  return ending.error() ? error_prefix(ending.status) + ending.text + "]" : ending.text;
}

// The loop closes the records of a completed run itself, and a run that never began has none.
void stamp_run_record(const RunEnding& ending, const Path& run_dir) {
  if (ending.status == TaskStatus::Completed || !fs::exists(run_dir / RUN_RECORD_FILE)) return;
  interrupt_unfinished_tool_calls(run_dir);
  mark_agent_run_status(run_dir, to_string(ending.status), ending.error());
}

void add_turn(const RunEnding& ending, const AgentTaskSnapshot& task) {
  const Path run_dir = *task.run_dir;
  Conversation conversation = Conversation::load(*task.session_dir);
  // A crash may have come between this entry and the write of the index.
  if (std::ranges::count(conversation.runs, run_dir, &Conversation::Run::run_dir) > 0) return;
  conversation.record_run(task.request(), turn_text(ending), run_dir, std::string(to_string(ending.status)));
}

}  // namespace

RunEnding RunEnding::of_turn(const Conversation::Run& turn) {
  // A status name that is not recognised reads as interrupted.
  RunEnding ending{.status = task_status_from_name(turn.status).value_or(TaskStatus::Interrupted),
                   .time = static_cast<int64_t>(turn.timestamp_ms)};
  const std::string text = turn.assistant_fallback.value_or("");
  // A failed run with the text "disk full" was stored as the prefix, "disk full" and "]", and
  // gives "disk full" again. Without the prefix the text stays empty, as for an answer.
  if (const auto error = strip_prefix(text, error_prefix(ending.status)))
    ending.text = strip_suffix(*error, "]").value_or(*error);
  return ending;
}

RunEnding RunEnding::of_task(const AgentTaskSnapshot& task) {
  return {.status = task.status,
          .text = task.final_text.value_or(task.error.value_or("")),
          .degraded_reason = task.degraded_reason,
          .time = task.finished_at.value_or(unix_millis())};
}

std::optional<std::string> RunEnding::error() const {
  return status == TaskStatus::Failed || status == TaskStatus::Interrupted ? std::optional(text) : std::nullopt;
}

void RunEnding::apply_to(AgentTaskSnapshot& task) const {
  task.status = status;
  task.finished_at = time;
  // Both fields are assigned for every status, so nothing of an earlier turn remains.
  task.final_text = status == TaskStatus::Completed ? std::optional(text) : std::nullopt;
  task.error = error();
  task.partial = degraded_reason.has_value();
  task.degraded_reason = degraded_reason;
  // Completed and failed tasks keep their tab.
  if (status == TaskStatus::Cancelled || status == TaskStatus::Interrupted) task.target_id.reset();
  hydrate_task_snapshot(task);
}

void RunEnding::record_in_files(const AgentTaskSnapshot& task) const {
  if (!task.run_dir) return;
  // Logged separately, so that a failed stamp does not keep the turn out of the conversation.
  log_failure("failed to stamp a run's record", [&] { stamp_run_record(*this, *task.run_dir); });
  if (task.session_dir) log_failure("failed to add a run to its conversation", [&] { add_turn(*this, task); });
}

}  // namespace vemra
