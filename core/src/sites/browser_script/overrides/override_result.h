#pragma once

#include "agent/tool/context.h"
#include "agent/tool/result.h"
#include "sites/browser_script/overrides/record.h"

namespace vemra::browser_script {

// Archives what an override script returned, and tells the model where the answer came from. `canary_failure` says
// how the built-in tool failed, if it was tried first.
ToolResult local_override_result(Json value, const ActiveOverride& record, const Path& script_path,
                                 const std::optional<std::string>& canary_failure, const ToolContext& context);

}  // namespace vemra::browser_script
