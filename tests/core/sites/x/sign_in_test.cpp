// Waiting for the user to sign in to X, against the fixture site in a real browser.
#include "agent/tool/context.h"
#include "async/clock.h"
#include "site_fixture.h"
#include "sites/registry.h"
#include "sites/x/tools/tools.h"

namespace vemra::test {
namespace {

using x::wait_for_x_login_tool;

class XSignIn : public XTab {
 protected:
  Json wait(const Json& input) {
    const ToolResult result = wait_for_x_login_tool(tab.page()).call(input, context);
    return parse_json(result.flat_text());
  }

  ToolContext context{"run", home() / "run"};
};

TEST_F(XSignIn, OpensXAndAnswersAtOnceForASignedInPage) {
  EXPECT_EQ(wait({})["logged_in"], true);
  EXPECT_EQ(site.loaded_pages().front(), "/home");

  visit("/coffee_lab");
  const size_t loaded = site.loaded_pages().size();
  // A second reading would come 2 s after the first. The slowed clock counts those, but only a quarter of the time
  // that a busy machine takes to read the page.
  Clock::set_speed(0.25);
  const Instant start = Clock::now();
  const Json answer = wait({});
  const Duration taken = Clock::now() - start;
  Clock::set_speed(1);
  EXPECT_EQ(answer,
            Json({{"logged_in", true}, {"message", "X login detected. Re-run the original tool and continue."}}));
  EXPECT_LT(taken, 2s);
  EXPECT_EQ(site.loaded_pages().size(), loaded);
}

TEST_F(XSignIn, SeesASignInDuringTheWaitWithoutSendingInput) {
  site.set({.signed_in = false});
  std::jthread user([&] {
    std::this_thread::sleep_for(1s);
    site.sign_in();
  });
  EXPECT_EQ(wait({{"timeout_seconds", 20}})["logged_in"], true);
  EXPECT_TRUE(site.input().empty());
}

TEST_F(XSignIn, SignedOutEachWriteAsksForASignInAndGoesThroughOnceItIsMade) {
  // In this order, each leaves the tab where the next one needs it: the last two start on the profile that the follow
  // opened, whose timeline begins with the post that the timeline reply answers.
  const struct {
    std::string command;
    Json arguments;
  } writes[] = {
      {"like", {{"post", "1800000000000000004"}}},
      {"reply", {{"post", "1800000000000000005"}, {"text", "Signed in for this"}}},
      {"follow", {{"profile", "slow_pour"}}},
      {"reply", {{"post", "1800000000000000003"}, {"text", "And from the timeline"}, {"inline", true}}},
      {"post", {{"text", "Back after signing in"}}},
  };
  const NativeSiteAdapter row = *find_native_site_adapter("x");
  const auto write = [&](const std::string& command, const Json& arguments) {
    return std::ranges::find(row.commands, command, &SiteCommand::name)->handler(tab.page(), arguments, {})["data"];
  };
  site.set({.signed_in = false});
  for (const auto& [command, arguments] : writes) {
    const Json answer = write(command, arguments);
    EXPECT_EQ(answer["reason"], "login_required") << command << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
  }
  EXPECT_FALSE(exists(home() / ".vemra" / "actions"));

  std::jthread user([&] {
    std::this_thread::sleep_for(1s);
    site.sign_in();
  });
  EXPECT_EQ(wait({{"timeout_seconds", 20}})["logged_in"], true);
  for (const auto& [command, arguments] : writes) {
    const Json answer = write(command, arguments);
    EXPECT_EQ(answer["status"], "committed") << command << answer;
  }
  EXPECT_EQ(site.likes_received().size(), 1u);
  EXPECT_EQ(site.replies_received().size(), 2u);
  EXPECT_EQ(site.follows_received().size(), 1u);
  EXPECT_EQ(site.posts_received().size(), 1u);
}

TEST_F(XSignIn, TimesOutAfterTheClampedLimit) {
  site.set({.signed_in = false});
  // Loaded at the clock's own pace: run fast, it would leave a busy browser a fraction of its time to load.
  tab.page()->navigate("https://x.com/home");
  Clock::set_speed(50);
  const struct {
    Json input;
    int seconds;
  } cases[] = {{{{"timeout_seconds", 5}}, 10}, {{{"timeout_seconds", 60.5}}, 180}, {{{"timeout_seconds", "60"}}, 180}};
  for (const auto& [input, seconds] : cases) {
    const Instant start = Clock::now();
    const Json answer = wait(input);
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(seconds)) << input;
    EXPECT_EQ(answer["timed_out"], true);
    EXPECT_EQ(answer["message"], fmt::format("X login was not detected within {}s. Ask the user to sign in in the "
                                             "connected browser, then call wait_for_x_login again.",
                                             seconds));
  }
  Clock::set_speed(1);
}

TEST_F(XSignIn, RefusesAtOnceInAHostedBrowser) {
  PageConnection hosted = tab.page()->connection();
  hosted.remote_browser = true;
  const auto page = std::make_shared<PageSession>(nullptr, hosted, TabOwnership::Borrowed);
  const Json answer = parse_json(wait_for_x_login_tool(page).call({}, context).flat_text());
  EXPECT_EQ(answer, Json({{"logged_in", false},
                          {"remote_browser", true},
                          {"message", "Hosted X login is unavailable in this browser session."}}));
  EXPECT_TRUE(site.loaded_pages().empty());
}

TEST_F(XSignIn, EndsWithAnErrorWhenTheBrowserCloses) {
  site.set({.signed_in = false});
  tab.page()->navigate("https://x.com/home");
  std::jthread closing([&] {
    std::this_thread::sleep_for(1s);
    tab.browser().kill();
  });
  EXPECT_ANY_THROW(wait({{"timeout_seconds", 60}}));
}

}  // namespace
}  // namespace vemra::test
