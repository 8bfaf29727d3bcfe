/*
 * Keeps a status document in memory and on disk while a piece of work runs, and settles records
 * whose writer is gone. StatusRecord writes "running" on construction, merges later fields through
 * update, and gets its last status from finish or else from its destructor. The free functions
 * work on the files alone and take the duration from the stored started_at.
 */
#include "agent/records/status_record.h"

#include <algorithm>

#include "agent/records/run_dirs.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/log.h"
#include "util/time.h"

namespace vemra {
namespace {

// The writer's clock is gone, so the duration runs up to now.
void stamp_ended(Json& record, std::string_view status, const std::optional<std::string>& error) {
  record["status"] = status;
  if (error) record["error"] = *error;
  // An unreadable start leaves duration_ms as it was, and a start later than now gives 0 instead
  // of a negative number.
  if (const auto started = parse_rfc3339(text_at(record, "started_at")))
    record["duration_ms"] = std::max<int64_t>(0, unix_millis() - unix_millis(*started));
}

}  // namespace

std::string timestamp() {
  const Timestamp time = now();
  int digits = 9;
  // Drops trailing zeros three digits at a time: 123,456,000 ns past a second keeps 6 digits, a
  // whole second none.
  for (auto nanoseconds = time.time_since_epoch() / 1ns; digits > 0 && nanoseconds % 1000 == 0; nanoseconds /= 1000)
    digits -= 3;
  return format_rfc3339(time, {.fraction_digits = digits, .offset = 0min});
}

StatusRecord::StatusRecord(Path path, Json fields) : path_(std::move(path)), document_(std::move(fields)) {
  update({{"status", "running"}, {"started_at", timestamp()}});
}

StatusRecord::~StatusRecord() {
  if (finished_) return;
  log_failure("failed to mark a record as interrupted", [this] {
    update({{"status", "interrupted"}, {"duration_ms", elapsed_ms()}});
  });
}

void StatusRecord::update(const Json& fields) {
  document_.update(fields);
  write_json_atomic(path_, document_);
}

void StatusRecord::finish(Json fields, const std::optional<std::string>& error) {
  fields["status"] = error ? "failed" : "completed";
  if (error) fields["error"] = *error;
  update(fields);
  // Set only after the write: if update throws, the destructor still acts and replaces the status
  // with "interrupted".
  finished_ = true;
}

void mark_agent_run_status(const Path& run_dir, std::string_view status, const std::optional<std::string>& error) {
  const Path path = run_dir / RUN_RECORD_FILE;
  Json record = read_json_file(path);
  if (!record.is_object()) throw Error("{} is not a run record", path);
  stamp_ended(record, status, error);
  write_json_atomic(path, record);
}

void interrupt_unfinished_tool_calls(const Path& run_dir) {
  std::error_code counts_as_empty;
  for (const auto& dir : fs::directory_iterator(run_dir / "tools", counts_as_empty)) {
    const Path path = dir.path() / TOOL_MANIFEST_FILE;
    // Wrapped for each call, so one bad manifest does not stop the others; a return in here only
    // moves on to the next.
    log_failure("failed to mark a tool call as interrupted", [&] {
      if (!fs::exists(path)) return;
      Json manifest = read_json_file(path);
      if (text_at(manifest, "status") != "running") return;
      stamp_ended(manifest, "interrupted", {});
      write_json_atomic(path, manifest);
    });
  }
}

}  // namespace vemra
