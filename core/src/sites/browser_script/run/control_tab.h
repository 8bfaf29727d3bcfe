#pragma once

#include <cstdint>

#include "sites/browser_script/runtime.h"

namespace vemra::browser_script {

// Within the limits that a program may ask for.
uint64_t clamp_timeout_ms(uint64_t timeout_ms);

// Runs a control program and gives what it returns. It runs in a hidden tab of its own, so it outlives navigations of
// the site's tab, which it can reach only through the bridge. However the run ends, that hidden tab is closed.
Json execute_program(const BrowserScriptRuntime& runtime, std::string_view script, const Json& input,
                     uint64_t timeout_ms);

}  // namespace vemra::browser_script
