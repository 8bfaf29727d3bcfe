#pragma once

#include "tasks/snapshot.h"

namespace vemra {

// The posts that all of the task's runs archived, each once, with absolute paths to their media. What an earlier
// process left loading is settled first.
Json task_notes(const AgentTaskSnapshot& task);

}  // namespace vemra
