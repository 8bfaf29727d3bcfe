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
  const SharedPage& page = tab->page();
  page->navigate(POST_URL, 60s);
  unset_config_key("browser.action_speeds.linkedin");
  // Each turn's input is timed apart from its pause: a busy machine slows the browser, and must not seem to lengthen
  // a pause. Only the pauses pass faster.
  Clock::set_speed(4);
  struct Turn {
    Instant began;
    Instant clicked;
    Instant ended;
  };
  std::vector<Turn> turns;
  for (int click = 0; click < 4; ++click) {
    BrowserAction action = page->begin_action();
    const Instant began = Clock::now();
    EXPECT_EQ(action.pauses().shortest, 3s);
    EXPECT_EQ(action.pauses().longest, 6s);
    for (const char* type : {"mousePressed", "mouseReleased"}) {
      page->execute("Input.dispatchMouseEvent",
                    {{"type", type}, {"x", 5}, {"y", 5}, {"button", "left"}, {"clickCount", 1}});
    }
    const Instant clicked = Clock::now();
    action.finish();
    turns.push_back({began, clicked, Clock::now()});
  }
  Clock::set_speed(1);
  set_platform_lookup(nullptr);
  for (size_t at = 0; at < turns.size(); ++at) {
    EXPECT_GE(turns[at].ended - turns[at].clicked, 3s) << at;
    EXPECT_LE(turns[at].ended - turns[at].clicked, 6500ms) << at;
    if (at > 0) {
      EXPECT_GE(turns[at].began - turns[at - 1].clicked, 3s) << at;
    }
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
