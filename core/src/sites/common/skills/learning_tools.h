#pragma once

#include <string>
#include <vector>

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"

namespace vemra {

// `navigate_site`, `read_site_skills` and `run_site_browser_tool` for one tab. They refuse every skill that is not
// among `selected_sites`.
Tools scoped_site_learning_tools(SharedPage page, std::vector<std::string> selected_sites);

}  // namespace vemra
