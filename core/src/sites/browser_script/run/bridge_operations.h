#pragma once

#include "sites/browser_script/runtime.h"

namespace vemra::browser_script {

// Carries out a program's request {op, args} on the site's tab, between two checks that the tab is on the site. Page
// scripts have no time limit of their own: the caller's deadline ends them.
Json handle_bridge_request(const BrowserScriptRuntime& runtime, const Json& request);

}  // namespace vemra::browser_script
