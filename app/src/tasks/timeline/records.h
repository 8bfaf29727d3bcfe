// The lines of a task's activity log. Live runs and replays make them with the same functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/loop/events.h"
#include "tasks/run_ending.h"
#include "tasks/snapshot.h"

namespace vemra {

struct TimelineRecord {
  std::string kind;
  // Never blank, or the page would discard the record.
  std::string text;
  // The kind's own.
  OrderedJson fields = OrderedJson::object();
};

TimelineRecord queued_record(bool is_reply);
TimelineRecord running_record();
TimelineRecord tab_record(std::string text, const std::string& target_id);
TimelineRecord tab_rebound_record();
// A code that the page words, such as "instagram_login_required".
TimelineRecord notice_record(std::string text);
TimelineRecord agent_record(const AgentEvent& event, const Path& run_dir);
TimelineRecord ending_record(const RunEnding& ending);

struct RecordStamp {
  // From 1 for each task. A replayed record has 0.
  uint64_t sequence = 0;
  int64_t created_at = 0;
  // Of a record that changed the task.
  std::optional<AgentTaskSnapshot> snapshot;
};

// The form that the page gets.
OrderedJson event_payload(std::string_view task_id, const TimelineRecord& record, const RecordStamp& stamp);

}  // namespace vemra
