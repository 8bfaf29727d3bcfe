#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cdp/page/page_session.h"

namespace vemra::browser_script {

// The name of what keeps a page from being used, such as "captcha_required", or none.
using Blocker = std::optional<std::string>;
// A site's own way of telling that its page is blocked. It throws when the page cannot be read.
using SiteBlockerCheck = std::function<Blocker(const PageSession&)>;

// The site and the tab on which a tool set's scripts act.
struct BrowserScriptRuntime {
  std::string site;
  SharedPage page;
  SiteBlockerCheck site_blocker;
  Path overrides_dir;

  // {url, title, ready_state}, or {error}.
  Json page_info() const;
  // What the page's own words and elements give away. A page that cannot be read gives none.
  Blocker page_security_blocker() const;
  // Why no script can be judged on this page. A page that cannot be read is blocked.
  Blocker override_blocker() const;
};

// The expression that calls an export of run/scripts/site_tab.ts.
std::string site_tab_call(std::string_view function, const Json::array_t& arguments = {});

}  // namespace vemra::browser_script
