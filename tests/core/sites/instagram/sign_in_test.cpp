#include "sites/instagram/sign_in.h"

#include "async/task.h"
#include "sites/common/page/site_page.h"
#include "sites/common/skills/browser_steps.h"
#include "support/expectations.h"
#include "support/instagram/instagram_site.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

using namespace instagram;

TEST(InstagramSignIn, KnowsTheLoginFormByItsAddress) {
  const struct {
    std::string_view url;
    bool form;
  } cases[] = {
      {"https://www.instagram.com", true},
      {"https://www.instagram.com/", true},
      {"https://www.instagram.com/accounts/login///", true},
      {"https://www.instagram.com/accounts/emailsignup", true},
      {"https://www.instagram.com/accounts/login/?next=/x/", true},
      {"https://www.instagram.com/accounts/login/two_factor", false},
      {"https://www.instagram.com/Accounts/Login", false},
      {"https://www.instagram.com/accounts/password/reset/", false},
      {"", false},
  };
  for (const auto& [url, form] : cases) EXPECT_EQ(instagram_login_form_url(url), form) << url;
}

TEST(InstagramSignIn, NotesEachStateAndAnyOtherAsUnknown) {
  EXPECT_THAT(instagram_login_agent_note("in"), testing::StartsWith("\n\n## Instagram sign-in\nA fresh check"));
  EXPECT_THAT(instagram_login_agent_note("out"), testing::HasSubstr("the login page is open"));
  EXPECT_THAT(instagram_login_agent_note("remote"), testing::HasSubstr("hosted browser"));
  for (const char* state : {"unknown", "", "OUT"})
    EXPECT_THAT(instagram_login_agent_note(state), testing::HasSubstr("was not readable yet")) << state;
}

// A probe's window leaves the page two seconds to show its signed-out chrome, so these keep the clock's own pace: run
// faster, the clock would give a busy machine a fraction of that.
class InstagramSignInPage : public testing::Test {
 protected:
  ~InstagramSignInPage() override { Clock::set_speed(1); }

  Json wait(const Json& input) const {
    const Tool tool = instagram_wait_for_login_tool(tab.page());
    return parse_json(tool.call(input, ToolContext("run", home() / "run")).flat_text());
  }

  TlsServer server;
  InstagramSite site{server};
  TestTab tab{server};
};

TEST_F(InstagramSignInPage, AProbeOfASignedOutTabLeavesItOnTheLoginForm) {
  site.set({.signed_in = false});
  navigate_https(*tab.page(), site.post(0).url());
  EXPECT_EQ(probe_instagram_login(*tab.page()), "out");
  EXPECT_TRUE(instagram_login_form_url(tab.page()->current_url())) << tab.page()->current_url();
  const RunSignIn unread = instagram_run_sign_in(tab.page(), false);
  EXPECT_THAT(unread.note, testing::HasSubstr("was not readable yet"));
  EXPECT_EQ(unread.notice, std::nullopt);
}

TEST_F(InstagramSignInPage, ARunOfASignedOutTabIsToldToAskTheUser) {
  site.set({.signed_in = false});
  const RunSignIn sign_in = instagram_run_sign_in(tab.page(), true);
  EXPECT_EQ(sign_in.notice, "instagram_login_required");
  EXPECT_THAT(sign_in.note, testing::HasSubstr("the login page is open"));
}

TEST_F(InstagramSignInPage, TheWaitEndsOnceTheUserHasSignedIn) {
  site.set({.signed_in = false});
  navigate_https(*tab.page(), site.post(0).url());
  // Nothing here rests on how long the page takes, so the waits may pass faster.
  Clock::set_speed(4);
  Task<Json> waiting([&] { return wait({{"timeout_seconds", 600}}); });
  // The tool opens the login form only after its first reading, which would have found the tab signed in already. The
  // address is read while the form loads.
  ASSERT_TRUE(eventually([&] { return instagram_login_form_url(url_if_readable(*tab.page())); }));
  site.sign_in();
  const Json answer = waiting.get();
  EXPECT_EQ(answer["logged_in"], true) << answer;
  EXPECT_EQ(answer["message"], "Instagram login detected. Continue the original task.");
  EXPECT_EQ(wait({})["message"], "Already logged in to Instagram. Continue the original task.");
}

TEST_F(InstagramSignInPage, TheWaitNamesTheTimeItWaited) {
  site.set({.signed_in = false});
  Clock::set_speed(4);
  const Json answer = wait({{"timeout_seconds", 5}});
  EXPECT_EQ(answer["timed_out"], true);
  EXPECT_THAT(text_at(answer, "message"), testing::StartsWith("Still not logged in to Instagram after 10s."));
}

}  // namespace
}  // namespace vemra::test
