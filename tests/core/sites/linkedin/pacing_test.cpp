#include "async/task.h"
#include "cdp/pacing/browser_action.h"
#include "config/settings.h"
#include "fixture.h"
#include "sites/common/skills/store.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

TEST_F(LinkedInCommands, UnsetTheSiteSpacesTrustedActionsThreeToSixSecondsApart) {
  pace_actions_by_site_skill();
  unset_config_key("browser.action_speeds.linkedin");
  const SharedPage& page = tab->page();
  page->navigate(POST_URL, 60s);
  Clock::set_speed(20);
  std::vector<Instant> ends;
  for (int click = 0; click < 4; ++click) {
    page->click(5, 5);
    ends.push_back(Clock::now());
  }
  Clock::set_speed(1);
  set_platform_lookup(nullptr);
  for (size_t at = 1; at < ends.size(); ++at) {
    EXPECT_GE(ends[at] - ends[at - 1], 3s);
    EXPECT_LE(ends[at] - ends[at - 1], 6500ms);
  }
}

TEST_F(LinkedInCommands, CancellingEndsACallThatWaitsOrCollects) {
  // A call cut short while its tab loads leaves that load going, and the page that it draws may move on by itself,
  // which ends the next call's navigation. So each call starts from a tab that has come to rest.
  const auto settle = [&] {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (error_of([&] { tab->page()->navigate("about:blank", 10s); }) == "(no error)") return;
    }
    ADD_FAILURE() << "the tab never came to rest";
  };
  site.set({.signed_in = false});
  const Tool wait = linkedin::linkedin_wait_for_login_tool(tab->page());
  expect_interruptible([&] { wait.call({{"timeout_seconds", 600}}, ToolContext("run", home() / "run")); }, settle);

  site.set({.markup = LinkedInMarkup::Unknown});
  expect_interruptible([&] { run("get-posts", {{"posts", {POST_URL}}, {"wait_seconds", 330}}); }, settle);
  site.set({});
  expect_interruptible([&] { run("search", {{"query", "data analyst"}, {"num", 60}}); }, settle);
}

}  // namespace
}  // namespace vemra::test
