// A site tool answers with a JSON object. A failure has `ok` false, a snake_case `reason`, and an `error` or `message`.
// When the site blocks the tool, that is reported as a gate and never as an empty result.
#pragma once

#include <optional>
#include <string_view>

#include "agent/tool/context.h"
#include "agent/tool/result.h"

namespace vemra {

// Indented JSON, flagged as an error when `ok` or `success` is false or `status` is "error" or "failed".
ToolResult json_result(const Json& value);

// "login_required", "challenge_required" or "rate_limited", if a page's result reports one. A result that is not `ok`
// reports too the gate of the `page_state` that it holds.
std::optional<std::string_view> gate_reason(const Json& result);
// Whether there is no point in asking the page again: it has answered, is empty, or shows a gate.
bool is_terminal_state(const Json& result);
// Sets `ok` to false on an object, and its `reason` unless it has one.
Json failure_payload(std::string_view reason, Json result);

// Where a call keeps its media and statistics: its own directory, else that of the run.
Path call_directory(const ToolContext& context);
// Where a run keeps its files: {id, dir}, with `tool_dir` if that is another, and `media_dir` on request.
Json run_metadata(const ToolContext& context, bool with_media_dir);
// Adds `run` to an object that has none.
Json attach_run_metadata(Json value, const Json& run);

}  // namespace vemra
