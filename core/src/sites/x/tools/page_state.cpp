/*
 * Assembles the tools for X around one shared page. Each row of a table pairs a name with a
 * function, which is wrapped so that its answer becomes a JSON result; the page state and login
 * tools are built separately and appended.
 */
#include <algorithm>
#include <cmath>

#include "config/hosts.h"
#include "embedded/x_tools.h"
#include "sites/common/arguments.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/tools.h"

namespace vemra::x {

Tool page_state_tool(const SharedPage& page) {
  return make_tool(embedded::X_TOOLS.at("page_state.json"), [page](const Json& input, const ToolContext& context) {
    const double wait = std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0);
    ensure_site_page(*page, hosts::X, x_url("/home"));
    const BrowserToolCall page_state{SITE_ID, "pageState", {}};
    // The answer of this wait is dropped: it only gives the page time to get ready, and the state
    // returned comes from the fresh call below.
    wait_for_browser_tool(*page, page_state, std::chrono::duration_cast<Duration>(std::chrono::duration<double>(wait)));
    return json_result(invoke_browser_tool(page, context, page_state));
  });
}

namespace {

struct ToolRow {
  // Also selects the embedded definition, so "home" needs a home.json entry.
  std::string_view name;
  ToolBody* body;
};

constexpr ToolRow TOOLS[] = {
    {"home", home_tool},           {"notifications", notifications_tool},
    {"followers", followers_tool}, {"search", search_tool},
    {"profile", profile_tool},     {"get_posts", get_posts_tool},
    {"reply", reply_tool},         {"post", post_tool},
    {"like", like_tool},           {"follow", follow_tool},
    {"hover", hover_tool},
};

}  // namespace

Tools x_tools(const SharedPage& page) {
  Tools tools;
  for (const ToolRow& row : TOOLS) {
    // The lambda holds its own copies of the function pointer and the page, because it runs after
    // this loop has ended.
    tools.push_back(make_tool(embedded::X_TOOLS.at(fmt::format("{}.json", row.name)),
                              [body = row.body, page](const Json& input, const ToolContext& context) {
                                return json_result(body(page, input, context));
                              }));
  }
  tools.push_back(page_state_tool(page));
  tools.push_back(wait_for_x_login_tool(page));
  return tools;
}

}  // namespace vemra::x
