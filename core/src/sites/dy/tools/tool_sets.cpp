/*
 * Binds the site's tool functions to a page and a backend and groups them into sets. Each tool
 * pairs an embedded definition with a closure that keeps its own copy of the page handle, so a set
 * can be used after the function that built it returns. The agent's set wraps the plain one and
 * adds a check of whether the tab is fit for a saved script.
 */
#include "embedded/dy_tools.h"
#include "sites/browser_script/tool_set.h"
#include "sites/common/results.h"
#include "sites/common/skills/context.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/tools/tools.h"

namespace vemra::dy {
namespace {

Tool tool(std::string_view name, std::function<Json(const Json& input, const ToolContext& context)> body) {
  // The name also picks the definition, so "search" needs an entry "search.json" in the embedded
  // table. The body returns plain JSON, which the wrapper turns into a tool result.
  return make_tool(embedded::DY_TOOLS.at(fmt::format("{}.json", name)),
                   [body = std::move(body)](const Json& input, const ToolContext& context) {
                     return json_result(body(input, context));
                   });
}

Tool login_wait(const SharedPage& page) {
  return tool("wait_for_login", [page](const Json&, const ToolContext&) { return wait_for_login_tool(*page); });
}

// What keeps a saved script from being judged on the tab: a tab off the site fails, so that it reads as a page that
// cannot be used.
browser_script::Blocker script_blocker(const PageSession& page) {
  const SitePage site = douyin_page(page);
  ensure_on_site(site, DOUYIN, false);
  const Json state = detect_state(site, DOUYIN);
  // A state with both flags set is reported as `login_required`, since that is tested first. No
  // value means that nothing blocks the script.
  if (is_true_at(state, "login_required")) return "login_required";
  if (is_true_at(state, "blank_or_throttled")) return "blank_or_throttled";
  return std::nullopt;
}

}  // namespace

Tools dy_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend) {
  return {
      tool("search",
           [page](const Json& input, const ToolContext& context) { return search_tool(*page, input, context); }),
      tool("get_videos",
           [page, backend](const Json& input, const ToolContext& context) {
             return get_videos_tool(*page, backend, input, context);
           }),
      tool("author_scan",
           [page](const Json& input, const ToolContext& context) { return author_scan_tool(*page, input, context); }),
      tool("page_state", [page](const Json& input, const ToolContext&) { return page_state_tool(*page, input); }),
      login_wait(page),
  };
}

Tools dy_agent_tools(const SharedPage& page, const SharedBackend& backend) {
  return browser_script::with_browser_script(SITE_ID, page, script_blocker, dy_tools_with_llm_provider(page, backend));
}

std::string dy_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

Tools douyin_login_tools(const SharedPage& page, const SharedBackend&) {
  Tool wait = login_wait(page);
  // Renamed only after it is made, because its definition is looked up under "wait_for_login".
  wait.name = "wait_for_douyin_login";
  return {wait};
}

}  // namespace vemra::dy
