#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra {

// The time as records hold it: "2026-05-02T06:03:09.123+00:00".
std::string timestamp();

// A JSON file that follows a piece of work: "running" from the start, and "interrupted" if it is dropped unfinished.
// It belongs to the thread that does the work. Each change rewrites the file atomically, or throws.
class StatusRecord {
 public:
  StatusRecord(Path path, Json fields);
  StatusRecord(const StatusRecord&) = delete;
  ~StatusRecord();

  int64_t elapsed_ms() const { return millis_since(started_); }
  void update(const Json& fields);
  void finish(Json fields, const std::optional<std::string>& error);

 private:
  Path path_;
  Json document_;
  Instant started_ = Clock::now();
  bool finished_ = false;
};

// Rewrites the status of a run whose recorder is gone, and its duration up to now. An earlier error text stays unless
// one is given. Fails when there is no readable `run.json`.
void mark_agent_run_status(const Path& run_dir, std::string_view status, const std::optional<std::string>& error = {});
// Marks the run's tool calls whose records still say "running" as interrupted, as their recorders would have done had
// they not gone down with the process. A record that does not parse is left as it is. Failures are logged.
void interrupt_unfinished_tool_calls(const Path& run_dir);

}  // namespace vemra
