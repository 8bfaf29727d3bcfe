// The page script in a real browser, against the fixture site.
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/skills/store.h"
#include "sites/instagram/sign_in.h"
#include "support/expectations.h"
#include "support/instagram/instagram_site.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

class InstagramPageScript : public testing::Test {
 protected:
  Json run(std::string_view callable, const Json& arguments = nullptr) const {
    return run_site_browser_tool(*tab.page(), {"instagram", callable, arguments});
  }
  Json await(std::string_view callable, const Json& arguments = nullptr) const {
    return wait_for_browser_tool(*tab.page(), {"instagram", callable, arguments}, 20s);
  }
  void open(std::string_view path) const {
    navigate_https(*tab.page(), fmt::format("https://www.instagram.com{}", path));
  }

  void click(const Json& point) const { tab.page()->click(point.at("x"), point.at("y")); }

  TlsServer server;
  InstagramSite site{server};
  TestTab tab{server};
};

TEST_F(InstagramPageScript, ReadsTheKeywordGridOnceItHasSettled) {
  open("/explore/search/keyword/?q=coffee");
  const Json state = await("searchState", {{"query", "coffee"}});
  ASSERT_TRUE(is_true_at(state, "ok")) << state;
  EXPECT_EQ(state["status"], "results");
  const Json results = run("searchResults", {{"limit", 5}});
  ASSERT_EQ(results.size(), 5u) << results;
  EXPECT_EQ(results[0]["id"], site.post(0).shortcode);
  EXPECT_EQ(results[0]["url"], site.post(0).url());
  EXPECT_EQ(results[1]["kind"], "reel");
  EXPECT_EQ(results[1]["video_url"], site.post(1).video_url());
}

TEST_F(InstagramPageScript, OpensACardByATrustedClickAndReadsThePost) {
  open("/explore/search/keyword/?q=coffee");
  ASSERT_TRUE(is_true_at(await("searchState", {{"query", "coffee"}}), "ok"));
  const std::string code = site.post(1).shortcode;
  const Json target = run("clickResult", {{"id", code}});
  ASSERT_TRUE(is_true_at(target, "ok")) << target;
  click(target);
  const Json opened = await("postOpenState", {{"shortcode", code}});
  ASSERT_TRUE(is_true_at(opened, "ok")) << opened;
  const Json detail = run("postDetail");
  ASSERT_TRUE(is_true_at(detail, "ok")) << detail;
  EXPECT_EQ(detail["shortcode"], code);
  EXPECT_EQ(detail["kind"], "reel");
  EXPECT_EQ(detail["author"]["username"], "barista.jo");
  EXPECT_EQ(detail["caption"], site.post(1).caption);
  EXPECT_EQ(detail["engagement"]["likes"], site.post(1).likes);
  EXPECT_EQ(detail["video_url"], "") << "the player's fragment is no video";
  ASSERT_EQ(detail["media"].size(), 1u) << detail["media"];
  EXPECT_EQ(detail["media"][0]["type"], "video");

  const Json rows = run("comments", {{"limit", 5}});
  ASSERT_EQ(rows.size(), 5u) << rows;
  EXPECT_EQ(rows[0]["text"], "Lovely cup 0 of 1\n2w 0 likes Reply");
  const Json scrolled = run("scrollComments");
  EXPECT_GT(scrolled["clicked"], 0) << scrolled;
  EXPECT_EQ(run("comments", {{"limit", 100}})[0]["replies"].size(), 2u);

  const Json close = run("closePostTarget");
  ASSERT_TRUE(is_true_at(close, "ok")) << close;
  click(close);
  EXPECT_TRUE(eventually([&] { return !is_true_at(run("commentState"), "ok"); }));
}

TEST_F(InstagramPageScript, ReadsAPostPageAndItsVideoFromThePageData) {
  open(fmt::format("/p/{}/", site.post(5).shortcode));
  const Json detail = await("postDetail");
  ASSERT_TRUE(is_true_at(detail, "ok")) << detail;
  EXPECT_EQ(detail["video_url"], site.post(5).video_url());
  EXPECT_EQ(detail["published_at"], "2026-12-20T08:00:00.000Z");
}

TEST_F(InstagramPageScript, GivesAPhotoNoVideoThatThePageFetchedForAnotherPost) {
  open(fmt::format("/p/{}/", site.post(0).shortcode));
  // As the program does when it saves a Reel that a search found, through the page that happens to be open.
  const std::string other = site.post(29).video_url();
  tab.page()->evaluate_json(fmt::format("fetch({:?}).then(() => true)", other));
  ASSERT_TRUE(eventually([&] {
    return tab.page()->evaluate_json(fmt::format(
               "performance.getEntriesByType('resource').some((entry) => entry.name === {:?})", other)) == true;
  }));
  const Json detail = await("postDetail");
  ASSERT_TRUE(is_true_at(detail, "ok")) << detail;
  EXPECT_EQ(detail["kind"], "post");
  EXPECT_EQ(detail["video_url"], "");
  ASSERT_EQ(detail["media"].size(), 1u) << detail["media"];
  EXPECT_EQ(detail["media"][0]["type"], "image");
}

TEST_F(InstagramPageScript, TellsTheSignedOutHomePageFromTheSignedInOne) {
  site.set({.signed_in = false});
  open("/");
  const auto login = [&] { return instagram::read_instagram_login(*tab.page()); };
  EXPECT_TRUE(eventually([&] { return login() == "out"; }));
  // The site reloads the page once it sees the sign-in, which may cut a reading short.
  site.sign_in();
  EXPECT_TRUE(eventually([&] { return login() == "in"; }));
}

TEST_F(InstagramPageScript, ReadsAProfileWithItsReelViews) {
  open("/barista.jo/reels/");
  const Json detail = await("profileDetail");
  ASSERT_TRUE(is_true_at(detail, "ok")) << detail;
  EXPECT_EQ(detail["followers"], 1234);
  EXPECT_EQ(detail["external_url"], "https://jo.example/beans");
  const Json cards = run("profilePosts");
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(cards[0]["view_count_source"], "visible_reels_grid") << cards[0];
  EXPECT_EQ(cards[0]["view_count"], 22000);
  EXPECT_EQ(cards[0]["view_count_approximate"], true);
}

TEST_F(InstagramPageScript, SaysThatAPrivateProfileIsPrivate) {
  open("/hidden.cafe/");
  const Json detail = await("profileDetail");
  EXPECT_EQ(detail["private"], true) << detail;
  EXPECT_EQ(detail["private_notice"], "This profile is private\nFollow to see their photos and videos.");
}

TEST_F(InstagramPageScript, NeverOffersACardBeneathAnOverlayThatStayedOpen) {
  site.set({.stuck_overlay = true});
  open("/explore/search/keyword/?q=coffee");
  ASSERT_TRUE(is_true_at(await("searchState", {{"query", "coffee"}}), "ok"));
  click(run("clickResult", {{"id", site.post(0).shortcode}}));
  ASSERT_TRUE(is_true_at(await("postOpenState", {{"shortcode", site.post(0).shortcode}}), "ok"));
  tab.page()->press_key("Escape");
  EXPECT_EQ(run("closePostTarget")["status"], "post_close_control_not_found");
  // As when the site puts the grid's address back and leaves its overlay in place.
  tab.page()->evaluate_json("history.replaceState(null, '', '/explore/search/keyword/?q=coffee'), true");
  EXPECT_EQ(run("clickResult", {{"id", site.post(2).shortcode}})["error"], "card_click_point_obscured");
}

TEST_F(InstagramPageScript, ReadsAPostWhoseCaptionAsksToSignUpAsAnyOther) {
  site.edit_post(0, [](InstagramPost& post) { post.caption = "Sign up for the tasting, or log in to book"; });
  open("/explore/search/keyword/?q=coffee");
  ASSERT_TRUE(is_true_at(await("searchState", {{"query", "coffee"}}), "ok"));
  click(run("clickResult", {{"id", site.post(0).shortcode}}));
  const Json opened = await("postOpenState", {{"shortcode", site.post(0).shortcode}});
  EXPECT_TRUE(is_true_at(opened, "ok")) << opened;
  EXPECT_FALSE(is_true_at(run("pageState"), "login_gate_present"));
}

TEST_F(InstagramPageScript, ReportsARateLimitAtAPostsAddressAsAGate) {
  site.set({.rate_limit_after_posts = 0});
  open(fmt::format("/p/{}/", site.post(0).shortcode));
  const Json detail = await("postDetail");
  EXPECT_EQ(gate_reason(detail), "rate_limited") << detail;
}

TEST_F(InstagramPageScript, ListsAccountSuggestionsInTheirOrder) {
  open("/");
  const Json control = await("openSearch");
  ASSERT_EQ(control["status"], "search_control") << control;
  click(control);
  ASSERT_TRUE(eventually([&] { return is_true_at(run("openSearch"), "already_open"); }));
  ASSERT_TRUE(is_true_at(run("setSearchQuery", {{"query", "coffee"}}), "ok"));
  const Json suggestions = await("accountSuggestions", {{"query", "coffee"}});
  ASSERT_TRUE(is_true_at(suggestions, "ok")) << suggestions;
  std::vector<std::string> names;
  for (const Json& account : suggestions["accounts"]) names.push_back(account["username"]);
  EXPECT_THAT(names, testing::ElementsAre("coffee.club", "coffee_daily", "barista.jo"));
  EXPECT_EQ(suggestions["accounts"][0]["name"], "Coffee Club");
}

TEST(InstagramSkill, DeclaresEachCallableOnceAndOnlyTheFourThatChangeThePageAsActions) {
  const SiteSkillManifest& manifest = *find_site_skill("instagram").manifest;
  EXPECT_EQ(manifest.browser_tools.size(), 24u);
  std::vector<std::string> actions;
  for (const auto& [name, tool] : manifest.browser_tools) {
    EXPECT_EQ(tool.callable, name);
    EXPECT_EQ(tool.binding, "VemraInstagramPageScripts");
    if (tool.action) actions.push_back(name);
  }
  EXPECT_THAT(actions,
              testing::UnorderedElementsAre("setSearchQuery", "scrollResults", "scrollPosts", "scrollComments"));
  EXPECT_TRUE(manifest.covers("https://www.instagram.com/p/ABCDE/"));
  EXPECT_FALSE(manifest.covers("https://www.threads.net/"));
}

TEST_F(InstagramPageScript, RefusesAnUndeclaredArgumentBeforeTheScriptRuns) {
  open("/explore/search/keyword/?q=coffee");
  EXPECT_THAT(error_of([&] {
                run("clickResult", {{"shortcode", site.post(0).shortcode}});
              }),
              testing::HasSubstr("received undeclared argument \"shortcode\""));
  EXPECT_THAT(error_of([&] { run("accountSuggestions", {{"limit", 3}}); }), testing::HasSubstr("undeclared argument"));
}

}  // namespace
}  // namespace vemra::test
