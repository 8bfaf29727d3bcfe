#pragma once

#include "agent/local/paths.h"
#include "agent/tool/tool.h"

namespace vemra {

// Without roots, these two reach all that the user's account can.
Tool read_file_tool(const AllowedRoots& roots = {});
Tool shell_tool(const AllowedRoots& roots = {});

// What every run can do without a browser: `read_file`, `shell`, `read_skill` and `record_skill_learning`.
Tools local_agent_tools();

}  // namespace vemra
