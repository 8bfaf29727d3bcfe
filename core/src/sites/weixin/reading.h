#pragma once

#include <string_view>

#include "sites/weixin/tools/weixin_tool.h"

namespace vemra::weixin {

// Reads the article at `url`, a result link or an article's address, in a background tab of its own, and archives it.
// Gives the page's article record, or {ok: false, reason, …} when the page or the service refused; refusals of access
// are first tried again after long waits. The tab is closed whatever happens.
Json read_article(const WeixinTool& tool, std::string_view url, const ToolContext& context, int64_t wait_seconds);

}  // namespace vemra::weixin
