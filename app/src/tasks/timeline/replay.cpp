/*
 * Rebuilds a task's log from its run directories, in the payload form that a live run sends. Each
 * run that is not skipped gives a queued record, then a running record and its events if it
 * recorded any, then its ending.
 */
#include "tasks/timeline/replay.h"

#include <algorithm>

#include "tasks/conversation_run_dirs.h"
#include "tasks/timeline/recorded_events.h"
#include "tasks/timeline/records.h"

namespace vemra {
namespace {

// The task's own status, error and finish time describe its current run, so a run in another
// directory takes its ending from its turn, if it has one.
RunEnding ending_of(const AgentTaskSnapshot& task, const TaskRunDir& run) {
  if (run.turn && run.dir.native() != task.run_dir) return RunEnding::of_turn(*run.turn);
  return {.status = task.status, .text = task.error.value_or(""), .time = task.finished_at.value_or(0)};
}

}  // namespace

OrderedJson replay_timeline(const AgentTaskSnapshot& task, const std::set<Path>& skipped) {
  OrderedJson payloads = OrderedJson::array();
  // The highest time so far. A time of 0, as for a run without events, takes the previous
  // record's: after 500, it is stamped 500.
  int64_t latest = task.created_at;
  const auto add = [&](const TimelineRecord& record, int64_t time) {
    latest = std::max(latest, time);
    payloads.push_back(event_payload(task.task_id, record, {.created_at = latest}));
  };

  for (const TaskRunDir& run : conversation_run_dirs(task)) {
    if (skipped.contains(run.dir)) continue;
    const std::vector<RecordedEvent> events = recorded_events(run.dir);
    const int64_t started_at = events.empty() ? 0 : events.front().time;
    add(queued_record(!payloads.empty()), started_at);
    if (!events.empty()) add(running_record(), started_at);
    for (const auto& [event, time] : events) add(agent_record(event, run.dir), time);
    const RunEnding ending = ending_of(task, run);
    add(ending_record(ending), ending.time);
  }
  return payloads;
}

}  // namespace vemra
