#pragma once

#include "agent/tool/tool.h"
#include "sites/browser_script/runtime.h"

namespace vemra::browser_script {

// A site's tools as the agent gets them: each open to repair, and followed by `browser_script`. It does no work in the
// browser.
Tools with_browser_script(std::string_view site, SharedPage page, SiteBlockerCheck site_blocker, Tools tools);

}  // namespace vemra::browser_script
