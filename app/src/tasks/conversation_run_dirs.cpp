#include "tasks/conversation_run_dirs.h"

#include <algorithm>

#include "util/log.h"

namespace vemra {

std::vector<TaskRunDir> conversation_run_dirs(const AgentTaskSnapshot& task) {
  std::vector<TaskRunDir> runs;
  if (task.session_dir) {
    log_failure("failed to load a task's conversation", [&] {
      for (const Conversation::Run& turn : Conversation::load(*task.session_dir).runs)
        runs.push_back({turn.run_dir, turn});
    });
  }
  if (task.run_dir && std::ranges::find(runs, Path(*task.run_dir), &TaskRunDir::dir) == runs.end())
    runs.push_back({.dir = *task.run_dir});
  return runs;
}

}  // namespace vemra
