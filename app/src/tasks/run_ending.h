#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "agent/conversation/conversation.h"
#include "tasks/snapshot.h"
#include "util/time.h"

namespace vemra {

inline constexpr std::string_view APP_WAS_CLOSED = "app was closed before this task finished";

// How a run ended.
struct RunEnding {
  TaskStatus status;
  // The answer of a completed run, or why one failed or was interrupted.
  std::string text;
  // Why the answer is partial.
  std::optional<std::string> degraded_reason;
  int64_t time = unix_millis();

  static RunEnding failed(std::string error) { return {TaskStatus::Failed, std::move(error)}; }
  static RunEnding cancelled() { return {TaskStatus::Cancelled}; }
  static RunEnding interrupted(std::string reason) { return {TaskStatus::Interrupted, std::move(reason)}; }
  // Reads back what `record_in_files` put into the conversation, less the answer.
  static RunEnding of_turn(const Conversation::Run& turn);
  // Reads back what `apply_to` gave an ended task.
  static RunEnding of_task(const AgentTaskSnapshot& task);

  // Present for a run that failed or was interrupted.
  std::optional<std::string> error() const;

  // Also takes over the run's final usage.
  void apply_to(AgentTaskSnapshot& task) const;
  // Stamps the `run.json` of the task's latest run and adds that run to the conversation, unless it is there already.
  // Call it once the run has unwound. Failures are logged.
  void record_in_files(const AgentTaskSnapshot& task) const;
};

}  // namespace vemra
