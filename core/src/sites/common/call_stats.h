// The files in a call's "stats" folder, for people who want to know where its time went. Nothing reads them back, and
// a failure to write one never fails the call. Times are in milliseconds.
#pragma once

#include <cstdint>
#include <string_view>

#include "agent/tool/context.h"
#include "async/clock.h"

namespace vemra {

struct WorkSpan {
  int64_t started_ms = 0;
  int64_t finished_ms = 0;

  int64_t length_ms() const { return finished_ms - started_ms; }
};

void write_call_stats(const ToolContext& context, std::string_view name, const Json& value);
// One line of a JSON Lines file.
void append_call_stats(const ToolContext& context, std::string_view name, const Json& line);

// "ocr.json", unless there are no covers.
void write_cover_ocr_stats(const ToolContext& context, size_t covers, Duration predict, Duration wall);

}  // namespace vemra
