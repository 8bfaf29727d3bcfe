/*
 * Passes events and staged traces through one bounded queue to a worker that runs in its own task.
 * Whether that task exists is the switch that the other methods test.
 */
#include "telemetry/telemetry.h"

#include <fcntl.h>

#include "config/install_identity.h"
#include "telemetry/switches.h"
#include "telemetry/trace/trace_file.h"
#include "util/files.h"
#include "util/log.h"
#include "util/random.h"

namespace vemra {

Telemetry::Telemetry(const Path& data_dir, bool desktop) : pending_traces_dir_(data_dir / "telemetry/pending-traces") {
  if (!telemetry_enabled()) return;
  // The task uses this object's queue and folder. It is the last member, so it is destroyed before
  // them.
  worker_.emplace([this, data_dir, desktop] {
    const TelemetryOrigin origin{load_or_create_install_id(data_dir), new_uuid(), desktop};
    TelemetryWorker({origin, data_dir / "telemetry/events.jsonl", pending_traces_dir_}, queue_).run();
  });
}

void Telemetry::capture(std::string name, Json properties) {
  if (worker_) queue_.try_send(UsageEvent{std::move(name), std::move(properties)});
}

void Telemetry::upload_terminal_run_trace(const Path& run_dir, std::string_view status) {
  const Path marker = run_dir / ".trace-staged";
  try {
    // The marker makes a second call for the same run do nothing.
    if (fs::exists(marker)) return;
    mark_run_trace_status(run_dir, status);
    // The task may be deleted meanwhile, and `write_file` would bring its folder back.
    if (upload_run_trace(run_dir)) open_file(marker, O_WRONLY | O_CREAT);
  } catch (const std::exception& failure) {
    // A run that was killed, or never began, has no trace.
    log_debug("no trace to hand over: {}", failure.what());
  }
}

bool Telemetry::upload_run_trace(const Path& run_dir) {
  if (!worker_ || !traces_endpoint()) return false;
  // The staged copy is on disk before the queue is tried, so the answer is true even if the queue
  // is full.
  queue_.try_send(stage_trace_file(run_dir, pending_traces_dir_));
  return true;
}

}  // namespace vemra
