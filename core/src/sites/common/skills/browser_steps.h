// The steps that a site's tools take in their tab.
#pragma once

#include <string_view>

#include "agent/tool/context.h"
#include "sites/common/skills/browser_tool.h"

namespace vemra {

// Whether the host of `url` is `domain` or lies under it.
bool host_matches(std::string_view url, std::string_view domain);

// Without a referrer, and with a minute to load.
void navigate_https(const PageSession& page, std::string_view url);
// Loads `start_url` unless the tab is on `domain` already.
void ensure_site_page(const PageSession& page, std::string_view domain, std::string_view start_url);

// Runs a browser tool until `is_terminal_state` holds for its result, for between 1 and 330 seconds. A last result
// that gives no reason of its own gets the `reason` "timeout".
Json wait_for_browser_tool(const PageSession& page, const BrowserToolCall& call, Duration limit);

struct InvokeOptions {
  // See `run_site_browser_tool_collecting`.
  bool collect = false;
  // Where the run allows it, videos arrive after the call has returned. Otherwise an Instagram post's are saved first.
  bool videos_in_background = false;
};

// Runs a browser tool and archives the posts in its result.
Json invoke_browser_tool(const SharedPage& page, const ToolContext& context, const BrowserToolCall& call,
                         InvokeOptions options = {});

}  // namespace vemra
