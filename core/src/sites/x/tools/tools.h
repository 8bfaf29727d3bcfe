// The site's tools; definitions/NAME.json tells the model what each takes. Every page step goes through the site's
// skill. A tool throws for bad input and for a page step that breaks, and answers with `ok`
// false for what the model can act on.
#pragma once

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"

namespace vemra::x {

using ToolBody = Json(const SharedPage& page, const Json& input, const ToolContext& context);

ToolBody home_tool, notifications_tool, followers_tool, search_tool, profile_tool, get_posts_tool, hover_tool;
// Writes, each only on the user's explicit request, with one trusted click and a receipt.
ToolBody reply_tool, post_tool, like_tool, follow_tool;

// Waits for the user to sign in to X in the tab, sending no input.
Tool wait_for_x_login_tool(const SharedPage& page);
// Opens X unless the tab shows it, lets the page settle, and reports its state.
Tool page_state_tool(const SharedPage& page);

// The full set, in the order in which the model reads them.
Tools x_tools(const SharedPage& page);

}  // namespace vemra::x
