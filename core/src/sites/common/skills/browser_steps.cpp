/*
 * Runs a site's browser tools on a tab and records what they give. `ensure_site_page` brings the
 * tab to the site, `wait_for_browser_tool` repeats a call until its state is terminal, and
 * `invoke_browser_tool` runs one call and then saves media and result.
 */
#include "sites/common/skills/browser_steps.h"

#include <algorithm>

#include "async/sleep.h"
#include "net/host_match.h"
#include "net/url.h"
#include "sites/common/archive/persist.h"
#include "sites/common/archive/preview_videos.h"
#include "sites/common/archive/site_media.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/collection.h"

namespace vemra {

bool host_matches(std::string_view url, std::string_view domain) {
  const auto parsed = Url::try_parse(url);
  return parsed && is_host_or_subdomain(parsed->host(), domain);
}

void navigate_https(const PageSession& page, std::string_view url) {
  page.navigate(url, 60s);
}

void ensure_site_page(const PageSession& page, std::string_view domain, std::string_view start_url) {
  // An address that does not parse matches no domain, so such a tab is sent to `start_url` as
  // well.
  if (!host_matches(url_if_readable(page), domain)) navigate_https(page, start_url);
}

Json wait_for_browser_tool(const PageSession& page, const BrowserToolCall& call, Duration limit) {
  Json result;
  // A limit of 0 still polls for 1 s, and ten minutes are cut to 330 s. `result` keeps the latest
  // reading when time runs out.
  const bool settled = poll_until(std::clamp<Duration>(limit, 1s, 330s), 400ms, [&] {
    result = run_site_browser_tool(page, call);
    return is_terminal_state(result);
  });
  // A reason or error that the tool gave itself is kept.
  if (!settled && result.is_object() && !string_at(result, "reason") && !string_at(result, "error"))
    result["reason"] = "timeout";
  return result;
}

Json invoke_browser_tool(const SharedPage& page, const ToolContext& context, const BrowserToolCall& call,
                         InvokeOptions options) {
  Json result = options.collect ? run_site_browser_tool_collecting(*page, call) : run_site_browser_tool(*page, call);
  const bool in_background = options.videos_in_background && downloads_videos_in_background(context, call.site);
  // Media saved here come before the result is persisted; background videos are scheduled only
  // after it.
  if (!in_background) save_site_media(*page, context, call.site, call.tool, result);
  // Read after the tool has run, since the tool may have moved the tab.
  const std::string page_url = url_if_readable(*page);
  persist_site_tool_result(context, call.site, call.tool, result, page_url);
  if (in_background) schedule_background_preview_videos(page, page_url, context, call.site, call.tool, result);
  return result;
}

}  // namespace vemra
