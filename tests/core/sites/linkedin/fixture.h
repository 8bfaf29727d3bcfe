/*
 * Gives the LinkedIn tests a local site, a browser tab on it and a way to run the adapter's
 * commands by name.
 */
#pragma once

#include <algorithm>

#include "sites/linkedin/adapter.h"
#include "support/expectations.h"
#include "support/linkedin/linkedin_site.h"
#include "support/tab/test_tab.h"
#include "support/tls_server.h"

namespace vemra::test {

inline const std::string POST_URL = "https://www.linkedin.com/feed/update/urn:li:activity:7100000000000000001/";
inline const std::string WALLED_POST_URL =
    "https://www.linkedin.com/posts/member-3_members-activity-7100000000000000002-x1/";

// The site's commands on a tab of a real browser, as a recorded run each.
struct LinkedInCommands : testing::Test {
  // The command must be one the adapter has, as the lookup is not checked. The adapter stays in a
  // local because the iterator points into it.
  static Json run_on(const SharedPage& page, std::string_view command, const Json& arguments) {
    const NativeSiteAdapter adapter = linkedin::native_adapter();
    return std::ranges::find(adapter.commands, command, &SiteCommand::name)->handler(page, arguments, {});
  }
  Json run(std::string_view command, const Json& arguments) const {
    return run_on(tab->page(), command, arguments)["data"];
  }

  // Declared first so that it is destroyed last: the site and the tab are both built on it.
  TlsServer server;
  LinkedInSite site{server};
  // Optional so that a test can replace the tab midway and keep the site.
  std::optional<TestTab> tab{server};
};

}  // namespace vemra::test
