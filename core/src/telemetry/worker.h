#pragma once

#include <string>
#include <variant>

#include "async/channel.h"
#include "async/clock.h"
#include "telemetry/enrichment.h"
#include "util/path.h"

namespace vemra {

struct UsageEvent {
  std::string name;
  Json properties;
};

// An event to record, or the path of a staged trace to upload.
using QueuedItem = std::variant<UsageEvent, Path>;

struct WorkerConfig {
  TelemetryOrigin origin;
  Path events_path;
  Path pending_traces_dir;
};

// Does all of telemetry's file and network work, one thing at a time. No failure stops it or reaches the user.
class TelemetryWorker {
 public:
  TelemetryWorker(WorkerConfig config, Channel<QueuedItem>& queue) : config_(std::move(config)), queue_(queue) {}

  // Runs until it is cancelled. Then it takes a moment to write the rows still queued and to send what it has.
  void run();

 private:
  void take_next_item();
  void wind_down();
  void record(UsageEvent event);
  void flush_remote();
  void retry_pending_traces();
  void upload_pending_trace(const Path& staged) const;

  const WorkerConfig config_;
  Channel<QueuedItem>& queue_;
  Json::array_t remote_events_;
  Instant next_flush_ = NEVER;
  Instant next_trace_pass_ = Clock::now();
  // Each pass goes on after this one, so that traces which always fail hold up no others.
  Path last_retried_;
};

}  // namespace vemra
