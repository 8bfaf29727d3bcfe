// The files in a call's "stats" folder, for people who want to know where its time went. Nothing reads them back, and
// a failure to write one never fails the call. Times are in milliseconds, and moments count from the scan's start.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "agent/tool/context.h"
#include "async/clock.h"

namespace vemra::xhs {

struct WorkSpan {
  int64_t started_ms = 0;
  int64_t finished_ms = 0;

  int64_t length_ms() const { return finished_ms - started_ms; }
};

struct NoteTiming {
  // What the read itself measured, such as `open_ms` and `comments_ms`.
  Json phases = Json::object();
  // From the start of the read until the scan moved on.
  WorkSpan handling;
  int64_t close_ms = 0;
  std::optional<WorkSpan> ocr;
  int64_t predict_ms = 0;
  std::optional<WorkSpan> transcription;
};

// One note of a scan.
struct ScannedNote {
  // {source_position, ok, entity} with `error` and the like after a failure, or `skipped` in place of `ok`.
  Json item;
  NoteTiming timing;
};

void write_run_perf_file(const ToolContext& context, std::string_view name, const Json& value);
// "scan.json", unless there are no notes.
void write_scan_perf(const ToolContext& context, std::span<const ScannedNote> notes, int64_t browse_loop_ms);
// "ocr.json", unless there are no covers.
void write_cover_ocr_perf(const ToolContext& context, size_t covers, Duration predict, Duration wall);
// One line of "search.jsonl".
void append_search_debug_event(const ToolContext& context, std::string_view event, Json fields);

}  // namespace vemra::xhs
