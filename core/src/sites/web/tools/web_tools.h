// Six generic tools that research any public web page in one tab: open, read, collect links, click, type, go back.
#pragma once

#include <string>
#include <string_view>

#include "sites/common/adapter.h"

namespace vemra::web {

// In the order web_navigate, web_read, web_collect_links, web_click, web_type, web_back, all over `page`.
Tools web_tools(const SharedPage& page);

// `base` trimmed, a blank line and the research guidance; the guidance alone when `base` is blank.
std::string web_agent_instructions(std::string_view base);

NativeSiteAdapter native_adapter();

}  // namespace vemra::web
