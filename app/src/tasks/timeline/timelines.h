#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tasks/timeline/records.h"

namespace vemra {

// Sends an event to the page, without waiting.
using EventSink = std::function<void(std::string_view event, const OrderedJson& payload)>;

// Numbers the records of every task, sends them to the page in that order, and keeps them for when it asks again.
class Timelines {
 public:
  explicit Timelines(EventSink sink) : sink_(std::move(sink)) {}

  void emit(const std::string& task_id, const TimelineRecord& record) { publish(task_id, record, std::nullopt); }
  // For a record that changed the task.
  void emit_with_snapshot(const AgentTaskSnapshot& task, const TimelineRecord& record) {
    publish(task.task_id, record, task);
  }

  // The runs of earlier processes as their files tell them, then those of this one as they were sent.
  OrderedJson events(const AgentTaskSnapshot& task) const;
  void forget(const std::string& task_id);

 private:
  struct Timeline {
    std::set<Path> run_dirs;
    // As text, which takes a fraction of the memory of parsed JSON: a long-lived process keeps every task's records.
    std::vector<std::string> payloads;
  };

  void publish(const std::string& task_id, const TimelineRecord& record, std::optional<AgentTaskSnapshot> snapshot);
  Timeline copy_of(const std::string& task_id) const;

  const EventSink sink_;
  mutable std::mutex mutex_;
  std::map<std::string, Timeline> timelines_;
};

}  // namespace vemra
