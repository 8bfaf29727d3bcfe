// A tab on the X fixture site, with the calls that every X suite makes.
#pragma once

#include "sites/common/skills/browser_tool.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/x/x_site.h"

namespace vemra::test {

class XTab : public testing::Test {
 protected:
  XTab() { use_desktop_window(*tab.page()); }

  // Loads the page and waits until it has painted what `ready` looks for.
  void visit(std::string_view path, std::string_view ready = "[data-testid=\"primaryColumn\"] *") {
    tab.page()->navigate(fmt::format("https://x.com{}", path));
    const std::string probe = fmt::format("document.querySelector('{}') !== null", ready);
    ASSERT_TRUE(eventually([&] { return tab.page()->evaluate_json(probe) == true; })) << path;
  }

  Json call(std::string_view tool, Json arguments = nullptr) {
    return run_site_browser_tool(*tab.page(), {"x", tool, std::move(arguments)});
  }

  // Calls `tool` until `done` holds for its answer, and gives the last one.
  Json call_until(std::string_view tool, Json arguments, const std::function<bool(const Json&)>& done) {
    Json result;
    (void)eventually([&] { return done(result = call(tool, arguments)); });
    return result;
  }

  // What the page was clicked on, each click checked to be trusted.
  std::vector<std::string> clicks() {
    std::vector<std::string> clicks;
    for (const SiteInput& input : site.input()) {
      EXPECT_TRUE(input.trusted) << input.target;
      if (input.type == "click") clicks.push_back(input.target);
    }
    return clicks;
  }

  // Clicks arrive a moment after the fact.
  std::vector<std::string> clicks_once(size_t count) {
    (void)eventually([&] { return clicks().size() >= count; });
    return clicks();
  }

  TlsServer server;
  XSite site{server};
  TestTab tab{server};
};

}  // namespace vemra::test
