/*
 * Turns task snapshots, finished tool calls and browser status changes into named sets of
 * properties and hands each set to `Telemetry::capture`. Nothing is kept between calls, so an
 * event tells only what its arguments hold at that moment. Error texts of tasks and tools pass
 * through `short_error`, while the loss of a browser is worded by `browser_disconnect_details`,
 * for recoveries and connections alike.
 */
#include "tasks/usage_events.h"

#include <algorithm>

#include "telemetry/failure_types.h"
#include "telemetry/redaction.h"
#include "telemetry/switches.h"
#include "telemetry/tool_summaries.h"
#include "telemetry/trace/run_trace.h"

namespace vemra {
namespace {

// Shared by recovery and connection events, so that a lost browser has the same three keys in
// both.
Json browser_failure(std::string_view outcome, std::string_view cause) {
  const auto [error_type, error] = browser_disconnect_details(cause);
  return {{"outcome", outcome}, {"error_type", error_type}, {"error", error}};
}

// `remote` is tested before `managed`, so a browser with both flags set is reported as "remote".
Json connection_properties(const BrowserConnected& browser) {
  return {{"outcome", "completed"},
          {"browser_profile", browser.remote    ? "remote"
                              : browser.managed ? "managed"
                                                : "existing"},
          {"browser_source", browser_source_category(browser.source)},
          {"remote_timeout_seconds", browser.remote_timeout_seconds},
          {"remote_remaining_seconds", browser.remote_remaining_seconds}};
}

// Null when either time is absent, which keeps an unknown duration apart from one of 0. A finish
// before the start, as after a clock was set back, counts as 0: from 5000 to 4800 gives 0, not
// -200.
Json duration_ms(const AgentTaskSnapshot& task) {
  if (!task.started_at || !task.finished_at) return nullptr;
  return std::max<int64_t>(*task.finished_at - *task.started_at, 0);
}

}  // namespace

void capture_task_start(Telemetry& telemetry, const AgentTaskSnapshot& task) {
  telemetry.capture("vemra_agent_task_start", {{"task_id", task.task_id},
                                               {"provider", task.provider},
                                               {"model", task.model},
                                               {"sites", task.sites},
                                               {"task_text", traced_task_text(task.request())}});
}

void capture_task_end(Telemetry& telemetry, const AgentTaskSnapshot& task) {
  Json properties = {
      {"task_id", task.task_id},
      {"run_id", task.run_id},
      {"provider", task.provider},
      {"model", task.model},
      {"outcome", to_string(task.status)},
      {"steps", task.usage.steps},
      {"input_tokens", task.usage.input_tokens},
      {"output_tokens", task.usage.output_tokens},
      {"duration_ms", duration_ms(task)},
  };
  // Without an error the key is left out altogether, rather than sent as null or blank.
  if (task.error) properties["error"] = short_error(*task.error);
  // `degraded_reason` goes out only along with `partial`, and is present even when the task gives
  // no reason.
  if (task.partial)
    properties.update({{"partial", true}, {"degraded_reason", short_error(task.degraded_reason.value_or(""))}});
  telemetry.capture("vemra_agent_task_end", std::move(properties));
}

void capture_task_delete(Telemetry& telemetry, const AgentTaskSnapshot& task) {
  telemetry.capture("vemra_agent_task_delete", {{"task_id", task.task_id}, {"status", to_string(task.status)}});
}

void capture_tool_call(Telemetry& telemetry, const AgentTaskSnapshot& task, const agent_event::ToolCallFinished& call) {
  Json properties = {
      {"task_id", task.task_id}, {"run_id", task.run_id},           {"tool", call.name},
      {"step", call.step},       {"duration_ms", call.duration_ms}, {"outcome", call.error ? "failed" : "completed"}};
  // `update` replaces keys that are already there, so the order decides which value wins: the
  // result's summary over that of the arguments, and the error details over both.
  properties.update(summarize_tool_args(call.input, query_text_enabled()));
  properties.update(summarize_site_tool_result(call.name, call.output));
  if (call.error)
    properties.update({{"error_type", tool_failure_error_type(*call.error)}, {"error", short_error(*call.error)}});
  telemetry.capture("vemra_tool_call", std::move(properties));
}

void capture_recovery(Telemetry& telemetry, const AgentTaskSnapshot& task, bool recovered, std::string_view cause) {
  Json properties = browser_failure(recovered ? "completed" : "failed", cause);
  properties.update({{"task_id", task.task_id}, {"run_id", task.run_id}});
  telemetry.capture("vemra_browser_task_recovery", std::move(properties));
}

// A `BrowserDisconnected` whose reason is NOT_YET_CONNECTED sends nothing, since no connection has
// ended. Nor does any status of another type.
void capture_browser_status(Telemetry& telemetry, const StatusPayload& status) {
  if (const auto* connected = std::get_if<BrowserConnected>(&status)) {
    telemetry.capture("vemra_browser_connect", connection_properties(*connected));
  } else if (const auto* gone = std::get_if<BrowserDisconnected>(&status); gone && gone->reason != NOT_YET_CONNECTED) {
    // A disconnect that the user asked for is kept apart from failures, though both carry the
    // cause as their error.
    const char* outcome = gone->reason == USER_DISCONNECTED ? "disconnected" : "failed";
    telemetry.capture("vemra_browser_connect", browser_failure(outcome, gone->reason));
  }
}

}  // namespace vemra
