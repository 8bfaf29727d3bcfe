#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "async/task_group.h"
#include "llm/selection.h"
#include "tasks/run/task_run.h"

namespace vemra {

// What a person sends, to begin a task or to continue one.
struct TaskMessage {
  std::string text;
  // Without them, a new task has "auto" and a reply the task's own.
  std::optional<std::vector<std::string>> sites;
  // Of the interface.
  std::optional<std::string> language;
};

// Starts, continues, ends and deletes tasks, for any thread. An unknown id fails with "task not found", and an
// operation that fails has changed nothing.
class TaskManager {
 public:
  TaskManager(VemraRuntime& runtime, Telemetry& telemetry, const Path& data_dir, EventSink sink,
              std::vector<RunExtension> extensions);

  AgentTaskRegistry& registry() { return services_.registry; }
  OrderedJson events(const std::string& task_id) const;

  // Both give the task as queued; its run goes on in the background.
  AgentTaskSnapshot start(const TaskMessage& message, const ModelWish& model);
  AgentTaskSnapshot reply(const std::string& task_id, const TaskMessage& message);
  // Answers at once, even when the run is slow to unwind. A finished task stays as it is.
  AgentTaskSnapshot cancel(const std::string& task_id);
  // Refuses an active task. The files go in the background.
  void remove(const std::string& task_id);

  // The task's run in this process while it has yet to settle, or null.
  std::shared_ptr<TaskRun> latest_run(const std::string& task_id) const;

  // Leaves unfinished tasks interrupted, and waits for them and for deletions.
  void shut_down();

 private:
  // A task that is not active, and the lock that keeps it so.
  struct IdleTask {
    FairLock::Permit turn;
    AgentTaskSnapshot task;
  };

  IdleTask hold_idle_task(const std::string& task_id, std::string_view refusal);
  void await_ending_run(const std::string& task_id) const;
  AgentTaskSnapshot enqueue(AgentTaskSnapshot task, const Conversation& conversation, const TaskMessage& message);
  // Gives the one that it replaces.
  std::shared_ptr<TaskRun> replace_run(const std::string& task_id, std::shared_ptr<TaskRun> run);
  // Once the run has settled, unless a later one has taken its place.
  void forget_run(const std::string& task_id, const std::shared_ptr<TaskRun>& run);

  TaskServices services_;
  // Held from checking that a task is not active until its next run is known, or the task is gone.
  FairLock admission_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<TaskRun>> runs_;
  TaskGroup deletions_;
  TaskGroup run_threads_;
};

}  // namespace vemra
