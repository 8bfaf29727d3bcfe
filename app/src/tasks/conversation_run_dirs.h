#pragma once

#include <optional>
#include <vector>

#include "agent/conversation/conversation.h"
#include "tasks/snapshot.h"

namespace vemra {

struct TaskRunDir {
  Path dir;
  // Absent for a run that has not ended.
  std::optional<Conversation::Run> turn;
};

// The task's runs, oldest first: those of its conversation, if that can be read, and then its latest.
std::vector<TaskRunDir> conversation_run_dirs(const AgentTaskSnapshot& task);

}  // namespace vemra
