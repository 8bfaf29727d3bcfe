// The site's tools; definitions/NAME.json tells the model what each takes. Every page step goes through the site's
// skill, and the tools only read.
#pragma once

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"

namespace vemra::x {

// Waits for the user to sign in to X in the tab, sending no input.
Tool wait_for_x_login_tool(const SharedPage& page);
// Opens X unless the tab shows it, lets the page settle, and reports its state.
Tool page_state_tool(const SharedPage& page);

// The full set, in the order in which the model reads them.
Tools x_tools(const SharedPage& page);

}  // namespace vemra::x
