#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra {

enum class TaskStatus { Queued, Running, Completed, Failed, Cancelled, Interrupted };

// "queued", "running" and so on.
std::string_view to_string(TaskStatus status);
std::optional<TaskStatus> task_status_from_name(std::string_view name);

// What a run has used so far.
struct RunUsage {
  std::optional<uint64_t> steps;
  std::optional<uint64_t> input_tokens;
  std::optional<uint64_t> output_tokens;
  std::optional<uint64_t> cached_input_tokens;
  std::optional<uint64_t> cache_creation_input_tokens;
  std::optional<double> estimated_cost;
  std::optional<std::string> cost_currency;

  // Reads the content of a `run.json`.
  static RunUsage from_run_record(const Json& record);
  // Adds a member for each field, in this order.
  void add_to(OrderedJson& object) const;
};

// A task as the index stores it and the page shows it. Times are milliseconds since the epoch. Status, results and
// usage are those of its latest run.
struct AgentTaskSnapshot {
  std::string task_id;
  // The first request.
  std::string task;
  // As chosen: "auto" is not expanded.
  std::vector<std::string> sites;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  TaskStatus status = TaskStatus::Queued;
  int64_t created_at = 0;
  std::optional<int64_t> started_at;
  std::optional<int64_t> finished_at;
  std::optional<std::string> run_id;
  std::optional<std::string> run_dir;
  // The conversation's directory, which holds the run directories.
  std::optional<std::string> session_dir;
  // The task's tab, its last http(s) address, and the title that it has while it is blank.
  std::optional<std::string> target_id;
  std::optional<std::string> page_url;
  std::optional<std::string> page_title_marker;
  std::optional<std::string> final_text;
  std::optional<std::string> error;
  RunUsage usage;
  bool partial = false;
  std::optional<std::string> degraded_reason;
  // The latest reply.
  std::optional<std::string> current_message;

  bool is_active() const { return status == TaskStatus::Queued || status == TaskStatus::Running; }
  // What the latest run was asked.
  const std::string& request() const { return current_message ? *current_message : task; }
};

void to_json(OrderedJson& json, const AgentTaskSnapshot& task);
// Empty for a record without an id or a known status. Any other field may be missing.
std::optional<AgentTaskSnapshot> snapshot_from_json(const Json& record);

// Takes the usage from the latest run's `run.json`, if that can be read.
void hydrate_task_snapshot(AgentTaskSnapshot& task);

}  // namespace vemra
