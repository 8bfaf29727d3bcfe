#pragma once

#include "agent/tool/tool.h"
#include "sites/browser_script/runtime.h"

namespace vemra::browser_script {

// The same tool, except that a saved script answers in its place while one is in force, and that a failure which a
// script could mend tells the model how to write one. The built-in tool gets a try when the script fails and after an
// upgrade, and retires the script if it works. A blocked page never counts for or against either.
Tool with_local_override(const BrowserScriptRuntime& runtime, Tool builtin);

}  // namespace vemra::browser_script
