// The two WeChat article tools: a search of Sogou over HTTP, and a read of one article in a tab of the browser.
#pragma once

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"

namespace vemra {
class VemraRuntime;
}

namespace vemra::weixin {

struct WeixinTool {
  // The tab beside which articles are read. Without one, `runtime` gives the site's page.
  SharedPage page;
  VemraRuntime* runtime = nullptr;
  // Whether a read records snapshots of its pages.
  bool snapshots = false;
  // `read_weixin_article` rather than `search_weixin_articles`.
  bool read = false;
};

// Checks the input before any request, and answers with the JSON result, flagged as an error when `ok` is false.
ToolResult call_weixin_tool(const WeixinTool& tool, const Json& input, const ToolContext& context);
Tool make_weixin_tool(WeixinTool tool);

// The search tool, then the read tool, over `page`.
Tools weixin_tools(const SharedPage& page);

}  // namespace vemra::weixin
