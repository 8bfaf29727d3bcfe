#pragma once

#include <string_view>

#include "agent/tool/context.h"

namespace vemra {

// The one path from a site tool's result into the run's archive, which is on the disk when this returns. The main
// reading tools' raw results also become artifacts. `page_url` says which post a "comments" result belongs to. A
// failure is logged, and never fails the tool.
void persist_site_tool_result(const ToolContext& context, std::string_view site, std::string_view tool,
                              const Json& result, std::string_view page_url = "");

}  // namespace vemra
