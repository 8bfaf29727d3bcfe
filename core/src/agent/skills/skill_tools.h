#pragma once

#include "agent/tool/tool.h"

namespace vemra {

// `read_skill` and `record_skill_learning`. Their learnings are kept under "skills" in the data folder.
Tools skill_tools();

}  // namespace vemra
