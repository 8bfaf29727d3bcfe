#include "tasks/registry.h"

#include <algorithm>

#include "tasks/run_ending.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/log.h"

namespace vemra {
namespace {

using Tasks = AgentTaskRegistry::Tasks;

constexpr std::string_view TASK_NOT_FOUND = "task not found";

auto find_task(auto& tasks, std::string_view task_id) {
  return std::ranges::find(tasks, task_id, &AgentTaskSnapshot::task_id);
}

void persist_task_index(const Path& path, const Tasks& tasks) {
  with_context("failed to save the task index",
               [&] { write_json_atomic(path, OrderedJson(tasks), {.durable = true}); });
}

struct StoredIndex {
  Tasks tasks;
  bool damaged = false;
};

StoredIndex read_task_index(const Path& path) {
  StoredIndex index;
  index.damaged = !log_failure("failed to load the task index", [&] {
    const Json stored = parse_json(read_file_if_exists(path).value_or("[]"));
    for (const Json& record : stored.get_ref<const Json::array_t&>()) {
      if (auto task = snapshot_from_json(record)) index.tasks.push_back(std::move(*task));
    }
    if (index.tasks.size() < stored.size()) throw Error("some entries are not tasks");
  });
  return index;
}

void interrupt_unfinished(Tasks& tasks) {
  const RunEnding ending = RunEnding::interrupted(std::string(APP_WAS_CLOSED));
  for (AgentTaskSnapshot& task : tasks) {
    if (!task.is_active()) continue;
    ending.record_in_files(task);
    ending.apply_to(task);
  }
}

// Tasks that have ended since the index last held them.
Tasks late_endings(const Tasks& stored, const Tasks& tasks) {
  Tasks ended;
  for (const AgentTaskSnapshot& task : tasks) {
    const auto known = find_task(stored, task.task_id);
    if (!task.is_active() && (known == stored.end() || known->is_active())) ended.push_back(task);
  }
  return ended;
}

// A finished task has its usage in the index, so that listing a thousand of them reads no file.
AgentTaskSnapshot completed_copy(AgentTaskSnapshot task) {
  if (task.is_active()) hydrate_task_snapshot(task);
  return task;
}

}  // namespace

AgentTaskRegistry::AgentTaskRegistry(const Path& data_dir) : index_path_(data_dir / "tasks.json") {
  auto [tasks, damaged] = read_task_index(index_path_);
  if (damaged) log_failure("failed to keep the task index aside", [&] { keep_aside(index_path_); });
  const bool needs_repair = damaged || std::ranges::any_of(tasks, &AgentTaskSnapshot::is_active);
  tasks_ = std::make_shared<const Tasks>(std::move(tasks));
  if (needs_repair) edit(Saving::Attempted, interrupt_unfinished);
}

Tasks AgentTaskRegistry::list() const {
  const auto tasks = current();
  Tasks copies;
  std::ranges::transform(*tasks, std::back_inserter(copies), completed_copy);
  return copies;
}

std::optional<AgentTaskSnapshot> AgentTaskRegistry::get(std::string_view task_id) const {
  const auto tasks = current();
  const auto found = find_task(*tasks, task_id);
  return found == tasks->end() ? std::nullopt : std::optional(completed_copy(*found));
}

AgentTaskSnapshot AgentTaskRegistry::require(std::string_view task_id) const {
  if (auto task = get(task_id)) return std::move(*task);
  throw Error(std::string(TASK_NOT_FOUND));
}

std::shared_ptr<const Tasks> AgentTaskRegistry::current() const {
  const std::lock_guard lock(mutex_);
  return tasks_;
}

void AgentTaskRegistry::put(const AgentTaskSnapshot& task) {
  edit(Saving::Required, [&](Tasks& tasks) {
    const auto known = find_task(tasks, task.task_id);
    (known == tasks.end() ? tasks.emplace_back() : *known) = task;
  });
}

void AgentTaskRegistry::remove(std::string_view task_id) {
  edit(Saving::Required, [&](Tasks& tasks) {
    std::erase_if(tasks, [&](const AgentTaskSnapshot& task) { return task.task_id == task_id; });
  });
}

AgentTaskSnapshot AgentTaskRegistry::update(std::string_view task_id, const Change& change) {
  return change_task(task_id, change, Saving::Attempted);
}

AgentTaskSnapshot AgentTaskRegistry::update_in_memory(std::string_view task_id, const Change& change) {
  return change_task(task_id, change, Saving::Deferred);
}

AgentTaskSnapshot AgentTaskRegistry::change_task(std::string_view task_id, const Change& change, Saving saving) {
  AgentTaskSnapshot changed;
  edit(saving, [&](Tasks& tasks) {
    const auto task = find_task(tasks, task_id);
    if (task == tasks.end()) throw Error(std::string(TASK_NOT_FOUND));
    change(*task);
    changed = *task;
  });
  return changed;
}

void AgentTaskRegistry::store_what_was_not_stored() {
  const std::lock_guard turn(editing_);
  if (stored_) log_failure("a task's change is not stored", [&] { save(current()); });
}

void AgentTaskRegistry::edit(Saving saving, const std::function<void(Tasks&)>& change) {
  const std::lock_guard turn(editing_);
  auto edited = std::make_shared<Tasks>(*current());
  change(*edited);

  if (saving == Saving::Required) save(edited);
  if (saving == Saving::Attempted && !log_failure("a task's change is not stored", [&] { save(edited); }) && !stored_)
    stored_ = current();

  const std::lock_guard lock(mutex_);
  tasks_ = std::move(edited);
}

void AgentTaskRegistry::save(const std::shared_ptr<const Tasks>& tasks) {
  if (stored_) {
    for (const AgentTaskSnapshot& task : late_endings(*stored_, *tasks)) RunEnding::of_task(task).record_in_files(task);
  }
  persist_task_index(index_path_, *tasks);
  stored_.reset();
}

}  // namespace vemra
