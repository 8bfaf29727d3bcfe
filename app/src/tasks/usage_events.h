// The telemetry events of tasks and of the browser.
#pragma once

#include <string_view>

#include "agent/loop/events.h"
#include "cdp/connection/browser_events.h"
#include "tasks/snapshot.h"
#include "telemetry/telemetry.h"

namespace vemra {

void capture_task_start(Telemetry& telemetry, const AgentTaskSnapshot& task);
void capture_task_end(Telemetry& telemetry, const AgentTaskSnapshot& task);
void capture_task_delete(Telemetry& telemetry, const AgentTaskSnapshot& task);
void capture_tool_call(Telemetry& telemetry, const AgentTaskSnapshot& task, const agent_event::ToolCallFinished& call);
// `cause` is why the tab was lost, or why it could not be recovered.
void capture_recovery(Telemetry& telemetry, const AgentTaskSnapshot& task, bool recovered, std::string_view cause);

// Only for a connection that has come about or has ended.
void capture_browser_status(Telemetry& telemetry, const StatusPayload& status);

}  // namespace vemra
