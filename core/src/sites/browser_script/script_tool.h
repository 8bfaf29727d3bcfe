#pragma once

#include <set>
#include <string>

#include "agent/tool/tool.h"
#include "sites/browser_script/runtime.h"

namespace vemra::browser_script {

// The tool with which the model runs a program of its own on the site's tab, and may keep it in the place of one of
// the `overridable` tools.
Tool browser_script_tool(const BrowserScriptRuntime& runtime, const std::set<std::string>& overridable);

}  // namespace vemra::browser_script
