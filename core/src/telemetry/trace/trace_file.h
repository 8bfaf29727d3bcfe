// A run's `trace.json`, in OpenTelemetry's JSON encoding.
#pragma once

#include <string_view>

#include "util/json.h"
#include "util/path.h"

namespace vemra {

// `spans` begin with the root. A trace that is too large loses the content of its oldest spans.
void write_trace_file(const Path& run_dir, Json::array_t spans);

// Corrects the root's "vemra.status" for an ending that the run itself did not see.
void mark_run_trace_status(const Path& run_dir, std::string_view status);

// Copies the trace into `pending_dir`, under a name that is its own, and gives the copy's path.
Path stage_trace_file(const Path& run_dir, const Path& pending_dir);

// The attributes of what made the trace. Null when the trace has another shape.
Json::array_t* resource_attributes(Json& trace);

}  // namespace vemra
