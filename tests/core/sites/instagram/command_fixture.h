#pragma once

#include <algorithm>

#include "sites/instagram/adapter.h"
#include "support/expectations.h"
#include "support/instagram/instagram_site.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"

namespace vemra::test {

// The site's commands, as its registry row lists them, on a tab of a real browser against the fixture site.
struct InstagramCommands : testing::Test {
  static Json run_on(const SharedPage& page, std::string_view command, const Json& arguments) {
    const NativeSiteAdapter row = instagram::native_adapter();
    return std::ranges::find(row.commands, command, &SiteCommand::name)->handler(page, arguments, {});
  }
  Json run(std::string_view command, const Json& arguments) const {
    return run_on(tab->page(), command, arguments)["data"];
  }
  std::vector<std::string> clicked() const {
    std::vector<std::string> targets;
    for (const SiteInput& input : site.input()) {
      if (input.type == "click") targets.push_back((input.trusted ? "" : "untrusted ") + input.target);
    }
    return targets;
  }

  TlsServer server;
  InstagramSite site{server};
  std::optional<TestTab> tab{server};
};

}  // namespace vemra::test
