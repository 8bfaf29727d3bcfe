/*
 * Turns task snapshots into JSON and back, and reads a run's usage. Two layouts of the usage are
 * handled: add_to writes it flat among the task's own members and stored_usage reads that back,
 * while from_run_record reads the nested layout of a run record. hydrate_task_snapshot replaces
 * the stored usage with that of the run record. A key renamed in to_json or add_to has to be
 * renamed in its reader too, or stored values are lost on loading.
 */
#include "tasks/snapshot.h"

#include "agent/records/run_dirs.h"
#include "config/enum_names.h"
#include "util/json_file.h"

namespace vemra {
namespace {

// Listed in the order of the enumerators. The names are stored with each task, so changing one
// makes snapshot_from_json reject the tasks that were stored under the old name.
constexpr EnumNames<TaskStatus, 6> STATUS_NAMES{
    {"queued", "running", "completed", "failed", "cancelled", "interrupted"}};

// Reads what add_to wrote into a snapshot. It can't stand in for from_run_record, which finds the
// cached tokens under another key and the cost one level deeper.
RunUsage stored_usage(const Json& record) {
  return {.steps = unsigned_at(record, "steps"),
          .input_tokens = unsigned_at(record, "input_tokens"),
          .output_tokens = unsigned_at(record, "output_tokens"),
          .cached_input_tokens = unsigned_at(record, "cached_input_tokens"),
          .cache_creation_input_tokens = unsigned_at(record, "cache_creation_input_tokens"),
          .estimated_cost = number_at(record, "estimated_cost"),
          .cost_currency = string_at(record, "cost_currency")};
}

std::vector<std::string> stored_sites(const Json& record) {
  std::vector<std::string> sites;
  for (const Json& site : array_at(record, "sites")) {
    // An entry that is not a string is passed over instead of failing the whole task: ["a", 3]
    // gives ["a"].
    if (site.is_string()) sites.push_back(site);
  }
  return sites;
}

}  // namespace

std::string_view to_string(TaskStatus status) {
  return STATUS_NAMES.name_of(status);
}

std::optional<TaskStatus> task_status_from_name(std::string_view name) {
  return STATUS_NAMES.find(name);
}

// The steps stand at the top of the record, the tokens under "usage" and the cost under
// "usage.cost". The record's "cache_read_input_tokens" becomes cached_input_tokens here.
RunUsage RunUsage::from_run_record(const Json& record) {
  const Json& usage = member(record, "usage");
  const Json& cost = member(usage, "cost");
  return {.steps = unsigned_at(record, "steps"),
          .input_tokens = unsigned_at(usage, "input_tokens"),
          .output_tokens = unsigned_at(usage, "output_tokens"),
          .cached_input_tokens = unsigned_at(usage, "cache_read_input_tokens"),
          .cache_creation_input_tokens = unsigned_at(usage, "cache_creation_input_tokens"),
          .estimated_cost = number_at(cost, "total"),
          .cost_currency = string_at(cost, "currency")};
}

// Assigning to a member that exists replaces its value and keeps its place, which the "done"
// record of the timeline relies on for "steps".
void RunUsage::add_to(OrderedJson& object) const {
  object["steps"] = steps;
  object["input_tokens"] = input_tokens;
  object["output_tokens"] = output_tokens;
  object["cached_input_tokens"] = cached_input_tokens;
  object["cache_creation_input_tokens"] = cache_creation_input_tokens;
  object["estimated_cost"] = estimated_cost;
  object["cost_currency"] = cost_currency;
}

void to_json(OrderedJson& json, const AgentTaskSnapshot& task) {
  json["task_id"] = task.task_id;
  json["task"] = task.task;
  json["sites"] = task.sites;
  json["provider"] = task.provider;
  json["model"] = task.model;
  // Stored by name, so the numeric values of the enumerators never reach the index.
  json["status"] = to_string(task.status);
  json["created_at"] = task.created_at;
  json["started_at"] = task.started_at;
  json["finished_at"] = task.finished_at;
  json["run_id"] = task.run_id;
  json["run_dir"] = task.run_dir;
  json["session_dir"] = task.session_dir;
  json["target_id"] = task.target_id;
  json["page_url"] = task.page_url;
  json["page_title_marker"] = task.page_title_marker;
  json["final_text"] = task.final_text;
  json["error"] = task.error;
  // The usage is not nested, so no member of the task may share a name with one of its fields.
  task.usage.add_to(json);
  json["partial"] = task.partial;
  json["degraded_reason"] = task.degraded_reason;
  json["current_message"] = task.current_message;
}

std::optional<AgentTaskSnapshot> snapshot_from_json(const Json& record) {
  const auto status = task_status_from_name(text_at(record, "status"));
  // Checked before anything is built, since the status is dereferenced below. A record with the
  // status "paused" gives nothing, even if the rest of it is complete.
  if (!status || text_at(record, "task_id").empty()) return std::nullopt;
  // The directories are read with non_blank_at because hydrate_task_snapshot takes a run_dir that
  // is present as a real path, and an empty one would lead to the working directory. A missing
  // creation time becomes 0.
  return AgentTaskSnapshot{.task_id = text_at(record, "task_id"),
                           .task = text_at(record, "task"),
                           .sites = stored_sites(record),
                           .provider = string_at(record, "provider"),
                           .model = string_at(record, "model"),
                           .status = *status,
                           .created_at = integer_at(record, "created_at").value_or(0),
                           .started_at = integer_at(record, "started_at"),
                           .finished_at = integer_at(record, "finished_at"),
                           .run_id = string_at(record, "run_id"),
                           .run_dir = non_blank_at(record, "run_dir"),
                           .session_dir = non_blank_at(record, "session_dir"),
                           .target_id = string_at(record, "target_id"),
                           .page_url = string_at(record, "page_url"),
                           .page_title_marker = string_at(record, "page_title_marker"),
                           .final_text = string_at(record, "final_text"),
                           .error = string_at(record, "error"),
                           .usage = stored_usage(record),
                           .partial = is_true_at(record, "partial"),
                           .degraded_reason = string_at(record, "degraded_reason"),
                           .current_message = string_at(record, "current_message")};
}

void hydrate_task_snapshot(AgentTaskSnapshot& task) {
  if (!task.run_dir) return;
  // The usage is replaced as a whole, not merged: a field that the run record lacks ends up empty
  // even if the index had it. If the record can't be read, the stored usage stays.
  if (const auto record = try_read_json_file(Path(*task.run_dir) / RUN_RECORD_FILE))
    task.usage = RunUsage::from_run_record(*record);
}

}  // namespace vemra
