// What a scan adds to its call's statistics; see sites/common/call_stats.h. Moments count from the scan's start.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sites/common/call_stats.h"

namespace vemra::xhs {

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

// "scan.json", unless there are no notes.
void write_scan_perf(const ToolContext& context, std::span<const ScannedNote> notes, int64_t browse_loop_ms);
// One line of "search.jsonl".
void append_search_debug_event(const ToolContext& context, std::string_view event, Json fields);

}  // namespace vemra::xhs
