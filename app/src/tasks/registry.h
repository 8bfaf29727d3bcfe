#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "tasks/snapshot.h"
#include "util/path.h"

namespace vemra {

// Every known task, and `tasks.json`, which stores them. Any thread may call it, and no reader waits for a write.
class AgentTaskRegistry {
 public:
  using Tasks = std::vector<AgentTaskSnapshot>;
  using Change = std::function<void(AgentTaskSnapshot&)>;

  // Loads the index, keeping a damaged one aside, and ends the runs that the last process left unfinished.
  explicit AgentTaskRegistry(const Path& data_dir);

  // These complete the snapshot of an active task from its run record.
  Tasks list() const;
  std::optional<AgentTaskSnapshot> get(std::string_view task_id) const;
  // Fails with "task not found".
  AgentTaskSnapshot require(std::string_view task_id) const;
  // The tasks as they are held at this moment, without touching the disk.
  std::shared_ptr<const Tasks> current() const;

  // When the index cannot be written, these two fail and change nothing. `put` adds a task or replaces it.
  void put(const AgentTaskSnapshot& task);
  void remove(std::string_view task_id);

  // For what has happened already: the change holds even if the write fails, which is logged. Gives the changed task.
  AgentTaskSnapshot update(std::string_view task_id, const Change& change);
  // For what is not worth a write of its own.
  AgentTaskSnapshot update_in_memory(std::string_view task_id, const Change& change);

  // Stores the index if a change could not be stored, as the exit does once no run is left. Failures are logged.
  void store_what_was_not_stored();

 private:
  enum class Saving { Required, Attempted, Deferred };

  AgentTaskSnapshot change_task(std::string_view task_id, const Change& change, Saving saving);
  void edit(Saving saving, const std::function<void(Tasks&)>& change);
  // Also records again the endings that could not be stored, whose files failed as well on a full disk. Under
  // `editing_`.
  void save(const std::shared_ptr<const Tasks>& tasks);

  const Path index_path_;
  std::mutex editing_;
  mutable std::mutex mutex_;
  std::shared_ptr<const Tasks> tasks_;
  // As the index holds them, when a save has failed since.
  std::shared_ptr<const Tasks> stored_;
};

}  // namespace vemra
