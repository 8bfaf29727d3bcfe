#pragma once

#include <set>

#include "tasks/snapshot.h"
#include "util/path.h"

namespace vemra {

// The payloads of the task's finished runs, but for those in `skipped`, rebuilt from their files. Their times never
// decrease.
OrderedJson replay_timeline(const AgentTaskSnapshot& task, const std::set<Path>& skipped);

}  // namespace vemra
