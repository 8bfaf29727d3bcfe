#pragma once

#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "agent/loop/events.h"
#include "async/one_shot.h"
#include "tasks/run/task_services.h"
#include "tasks/run_ending.h"

namespace vemra {

class TaskTab;

struct RunRequest {
  // As it was queued.
  AgentTaskSnapshot task;
  std::optional<std::string> language;
};

// One turn of a task, from the queue to its last record. It ends once: the first of finishing, cancelling and
// interruption decides how, and the run's own thread writes that down after the work has unwound.
class TaskRun {
 public:
  // Takes the task's place in the line for a run slot, so that tasks run in the order in which they were queued.
  TaskRun(TaskServices& services, RunRequest request)
      : services_(services), request_(std::move(request)), place_in_line_(services.run_slots.line_up()) {}

  // The whole life of the run, on a thread of its own.
  void run(uint64_t media_generation);

  // Stops the work and returns at once. Gives the ending that counts, which is an earlier one if there was one.
  RunEnding end(RunEnding ending);
  bool is_ending() const;
  // Waits until the files, the index and the timeline all show the ending.
  void await_settled() { settled_.wait(); }
  // Names another tab for a task whose own is gone. No effect on a run that is ending.
  void rebind(const TargetInfo& tab);

 private:
  RunEnding work(uint64_t media_generation);
  void announce_start(const TaskTab* tab);
  void pump(const AgentEvent& event);
  void settle(const RunEnding& ending);

  TaskServices& services_;
  const RunRequest request_;
  const std::string& task_id_ = request_.task.task_id;
  const Path run_dir_ = *request_.task.run_dir;
  std::string run_id_;
  // Only the run's own thread waits on it, or leaves the line.
  std::optional<Semaphore::Place> place_in_line_;
  std::stop_source stop_;
  mutable std::mutex mutex_;
  std::optional<RunEnding> ending_;
  OneShot<> settled_;
};

}  // namespace vemra
