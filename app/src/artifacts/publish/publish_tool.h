#pragma once

#include <optional>

#include "agent/tool/tool.h"
#include "tasks/run/run_extension.h"

namespace vemra {

// `publish_artifact`: checks a file that the agent has made, and places it in the run's outputs. It takes files of the
// run directory and of `conversation_dir`, and no others.
Tool publish_artifact_tool(std::optional<Path> conversation_dir);

// That tool for every run, with the instructions on when to use it.
RunExtension deliverables_extension();

}  // namespace vemra
