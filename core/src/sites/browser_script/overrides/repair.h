#pragma once

#include <optional>
#include <string>

#include "agent/tool/result.h"

namespace vemra::browser_script {

// The JSON in the result's first block, if that is what it holds.
std::optional<Json> payload_of(const ToolResult& result);

// A failure is repairable when a change of the site's pages may have caused it. A script must not be used to get round
// a login, a captcha or a rate limit, and cannot mend bad input, so any sign of those decides against it.
bool is_repairable_browser_error(std::string_view text);
bool tool_result_is_repairable_failure(const ToolResult& result);

// The result's reason code, or the beginning of a result that is not JSON.
std::string tool_result_failure_summary(const ToolResult& result);

// Tells the model to replace the tool with a script. `active_script` is the path of an override that failed.
Json recovery_directive(std::string_view site, std::string_view tool, const Json& input,
                        const std::optional<std::string>& active_script);

}  // namespace vemra::browser_script
