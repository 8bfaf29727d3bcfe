#pragma once

#include "sites/common/skills/browser_tool.h"

namespace vemra {

// A list tool sees only what the page shows at the moment. This scrolls and reads again until it has the `limit` of the
// arguments (at most 100), each item once and in order, or the page gives no more. Any other tool, and a call with
// `viewport_only`, runs once.
Json run_site_browser_tool_collecting(const PageSession& page, const BrowserToolCall& call);

}  // namespace vemra
