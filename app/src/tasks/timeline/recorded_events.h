#pragma once

#include <cstdint>
#include <vector>

#include "agent/loop/events.h"
#include "util/path.h"

namespace vemra {

struct RecordedEvent {
  AgentEvent event;
  // Milliseconds since the epoch, or 0 when the files do not say.
  int64_t time = 0;
};

// The events that a run sent, progress aside, rebuilt from its directory. A damaged file costs only its own events.
std::vector<RecordedEvent> recorded_events(const Path& run_dir);

}  // namespace vemra
