#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "async/task.h"
#include "telemetry/worker.h"

namespace vemra {

// Where usage events and finished traces are handed in, from any thread. Nothing here waits for the network or fails
// its caller. With VEMRA_TELEMETRY off there is no worker, no event log, no staging and no request.
class Telemetry {
 public:
  // Its files are in the folder "telemetry" of `data_dir`.
  explicit Telemetry(const Path& data_dir, bool desktop = true);

  // Queues an event for the local log and the events endpoint, or drops it when the queue is full. Texts among the
  // properties must have been cleared; see telemetry/redaction.h.
  void capture(std::string name, Json properties);

  // For a run that has ended. Sets its trace's status, and hands the trace over for upload unless that was done before.
  void upload_terminal_run_trace(const Path& run_dir, std::string_view status);

 private:
  // Whether the trace now waits in the pending folder. Without an endpoint it does not, so that no copies pile up.
  bool upload_run_trace(const Path& run_dir);

  const Path pending_traces_dir_;
  Channel<QueuedItem> queue_{512};
  std::optional<Task<>> worker_;
};

}  // namespace vemra
