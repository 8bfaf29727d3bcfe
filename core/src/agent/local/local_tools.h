#pragma once

#include "agent/tool/tool.h"

namespace vemra {

// What every run can do without a browser: `read_file`, `shell`, `read_skill` and `record_skill_learning`.
Tools local_agent_tools();

}  // namespace vemra
