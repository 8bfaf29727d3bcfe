#include "tasks/timeline/timelines.h"

#include "tasks/timeline/replay.h"

namespace vemra {

OrderedJson Timelines::events(const AgentTaskSnapshot& task) const {
  Timeline live = copy_of(task.task_id);
  // An active run is this process's own, even before its first record is out.
  if (task.is_active() && task.run_dir) live.run_dirs.insert(*task.run_dir);
  OrderedJson payloads = replay_timeline(task, live.run_dirs);
  for (const std::string& payload : live.payloads) payloads.push_back(parse_ordered_json(payload));
  return payloads;
}

void Timelines::forget(const std::string& task_id) {
  const std::lock_guard lock(mutex_);
  timelines_.erase(task_id);
}

void Timelines::publish(const std::string& task_id, const TimelineRecord& record,
                        std::optional<AgentTaskSnapshot> snapshot) {
  const std::lock_guard lock(mutex_);
  auto& [run_dirs, payloads] = timelines_[task_id];
  if (snapshot && snapshot->run_dir) run_dirs.insert(*snapshot->run_dir);
  const OrderedJson payload = event_payload(task_id, record, {payloads.size() + 1, unix_millis(), std::move(snapshot)});
  // Serialising leaves up to as much spare room as text, which every record would keep for the life of the process.
  payloads.push_back(to_json_text(payload));
  payloads.back().shrink_to_fit();
  sink_("agent_task:event", payload);
}

Timelines::Timeline Timelines::copy_of(const std::string& task_id) const {
  const std::lock_guard lock(mutex_);
  const auto found = timelines_.find(task_id);
  return found == timelines_.end() ? Timeline() : found->second;
}

}  // namespace vemra
