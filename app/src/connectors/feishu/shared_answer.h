#pragma once

#include <optional>
#include <string>

#include "tasks/snapshot.h"
#include "util/error.h"

namespace vemra::feishu {

// An answer that the user wants in Feishu.
struct SharedAnswer {
  std::string task_id;
  // Empty when no task has that id.
  std::optional<AgentTaskSnapshot> task;
  // The account that acts.
  std::string profile;
  // Markdown.
  std::string content;

  const AgentTaskSnapshot& known_task() const {
    if (!task) throw Error("unknown task: {}", task_id);
    return *task;
  }
};

}  // namespace vemra::feishu
