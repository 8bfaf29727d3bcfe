// The reading commands through the command table.
#include "async/cancellation.h"
#include "command_fixture.h"
#include "sites/common/archive/video_file.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::StartsWith;

TEST_F(InstagramCommands, SearchOpensEachCardByATrustedClickAndReadsItsComments) {
  const Json result = run("search", {{"query", "coffee"}, {"num", 4}});
  ASSERT_EQ(result["count"], 4) << result;
  EXPECT_FALSE(result.contains("ok")) << result;
  for (size_t index = 0; index < 4; ++index) {
    const Json& post = result["posts"][index];
    EXPECT_EQ(post["id"], site.post(index).shortcode);
    EXPECT_EQ(post["author"], site.post(index).author);
    EXPECT_EQ(post["caption"], site.post(index).caption);
    EXPECT_EQ(post["likes"], site.post(index).likes);
    ASSERT_EQ(post["comments"].size(), 8u) << post;
    EXPECT_EQ(post["comments"][0]["text"], fmt::format("Lovely cup 0 of {}", index));
  }
  EXPECT_EQ(result["posts"][1]["kind"], "reel");
  EXPECT_EQ(result["posts"][1]["video_url"], site.post(1).video_url());
  std::vector<std::string> cards;
  for (const std::string& target : clicked()) {
    if (target.starts_with("card:") || target.starts_with("untrusted card:")) cards.push_back(target);
  }
  EXPECT_EQ(cards.size(), 4u);
  EXPECT_THAT(cards, Each(StartsWith("card:")));
  EXPECT_THAT(site.loaded_pages(), Each(StartsWith("/explore/search/keyword/")));
}

TEST_F(InstagramCommands, PreviewOpensNoCard) {
  const Json result = run("search", {{"query", "coffee"}, {"num", 30}, {"preview", true}});
  ASSERT_EQ(result["count"], 30) << result;
  EXPECT_EQ(result["results"][29]["id"], site.post(29).shortcode);
  EXPECT_THAT(clicked(), testing::IsEmpty());
}

TEST_F(InstagramCommands, SearchTellsAnEmptyResultFromAWallAndFromMarkupItDoesNotKnow) {
  EXPECT_EQ(run("search", {{"query", "tea"}})["count"], 0);

  site.set({.signed_in = false});
  const Json walled = run("search", {{"query", "coffee"}});
  EXPECT_EQ(walled["reason"], "login_required") << walled;

  site.set({.changed_grid_markup = true});
  const Json unknown = run("search", {{"query", "coffee"}, {"wait_seconds", 2}});
  EXPECT_EQ(unknown["ok"], false) << unknown;
  EXPECT_EQ(unknown["count"], 0);
  EXPECT_THAT(site.loaded_pages(), Contains("/"));
}

TEST_F(InstagramCommands, SearchNeverClicksIntoAnOverlayThatStayedOpen) {
  site.set({.stuck_overlay = true});
  const Json result = run("search", {{"query", "coffee"}, {"num", 3}, {"num_comments", 0}});
  ASSERT_EQ(result["count"], 3) << result;
  EXPECT_EQ(result["posts"][0]["ok"], true);
  EXPECT_EQ(result["posts"][1]["ok"], false);
  EXPECT_EQ(result["posts"][2]["ok"], false);
  EXPECT_EQ(std::ranges::count_if(clicked(), [](const std::string& target) { return target.starts_with("card:"); }), 1);
}

TEST_F(InstagramCommands, GetPostsReadsWhatItCanAndNamesWhatItCannot) {
  const std::string missing(InstagramSite::MISSING_SHORTCODE);
  const Json command = run_on(tab->page(), "get-posts",
                              {{"posts", {missing, site.post(1).url(), site.post(2).shortcode}}, {"num_comments", 3}});
  const Json& result = command["data"];
  ASSERT_EQ(result["count"], 3) << result;
  EXPECT_EQ(result["ok"], false);
  EXPECT_EQ(result["posts"][0]["reason"], "post_navigation_rejected");
  EXPECT_EQ(result["posts"][0]["retryable"], false);
  EXPECT_EQ(result["posts"][1]["video_url"], site.post(1).video_url());
  EXPECT_EQ(result["posts"][2]["comments"].size(), 3u);
  const Path saved = Path(text_at(command["run"], "dir")) / "artifacts/instagram";
  ASSERT_TRUE(fs::exists(saved)) << command["run"];
  for (const auto& file : fs::directory_iterator(saved)) EXPECT_TRUE(mp4_file_ok(file.path())) << file.path();
  EXPECT_FALSE(fs::is_empty(saved));
}

TEST_F(InstagramCommands, GetPostsPastARateLimitSaysSoAtOnce) {
  site.set({.rate_limit_after_posts = 1});
  // The longest wait for a post. Were the limit not the end of it, the command would last all of it, not a tenth.
  constexpr int64_t WAIT_SECONDS = 330;
  const auto result = try_within(std::chrono::seconds(WAIT_SECONDS) / 10, [&] {
    return run("get-posts",
               {{"posts", {site.post(0).shortcode, site.post(2).shortcode}}, {"wait_seconds", WAIT_SECONDS}});
  });
  ASSERT_TRUE(result) << "the command waited at the rate limit";
  EXPECT_EQ((*result)["posts"][0]["ok"], true) << *result;
  EXPECT_EQ((*result)["posts"][1]["reason"], "rate_limited");
}

TEST_F(InstagramCommands, GetPostsNamesAPostThatTurnsIntoAChallengeAsItShowsAndReadsTheNext) {
  site.set({.challenge_on = site.post(0).shortcode});
  const Json result = run("get-posts", {{"posts", {site.post(0).shortcode, site.post(2).shortcode}}});
  ASSERT_EQ(result["count"], 2) << result;
  EXPECT_EQ(result["ok"], false);
  const Json& gated = result["posts"][0];
  EXPECT_EQ(gated["reason"], "challenge_required") << gated;
  EXPECT_EQ(gated["url"], site.post(0).url());
  EXPECT_EQ(gated["entity"]["page_state"]["page_type"], "challenge");
  // A wait that runs out says so in the reading it ends with.
  EXPECT_FALSE(gated["entity"].contains("reason")) << gated["entity"];
  EXPECT_EQ(result["posts"][1]["caption"], site.post(2).caption) << result["posts"][1];
  EXPECT_EQ(result["posts"][1]["comments"].size(), 8u);
}

TEST_F(InstagramCommands, ProfileReadsReelViewsAndOpensCardsByClicks) {
  const Json result = run("profile", {{"profile", "@Barista.Jo"}, {"num", 12}, {"deep", 3}, {"num_comments", 2}});
  ASSERT_EQ(result["posts"].size(), 12u) << result;
  EXPECT_EQ(result["followers"], 1234);
  EXPECT_EQ(result["posts"][1]["view_count"], 22000) << result["posts"][1];
  EXPECT_EQ(result["posts"][0]["view_count_source"], "unavailable");
  ASSERT_EQ(result["deep_posts"].size(), 3u);
  EXPECT_EQ(result["deep_status"]["ok"], true) << result["deep_posts"];
  EXPECT_EQ(result["deep_posts"][2]["entity"]["caption"], site.post(2).caption);
  EXPECT_FALSE(result.contains("ok"));
  for (const std::string& page : site.loaded_pages()) EXPECT_THAT(page, testing::Not(HasSubstr("/p/"))) << page;
}

TEST_F(InstagramCommands, ProfileSaysThatAPrivateOneIsPrivate) {
  const Json result = run("profile", {{"profile", "hidden.cafe"}});
  EXPECT_EQ(result["private"], true) << result;
  EXPECT_EQ(result["posts"], Json::array());
}

TEST_F(InstagramCommands, SearchAccountsKeepsTheDropdownsOrder) {
  const Json result = run("search_accounts", {{"query", "coffee"}});
  ASSERT_EQ(result["accounts"].size(), 3u) << result;
  EXPECT_EQ(result["accounts"][0]["username"], "coffee.club");
  EXPECT_EQ(result["accounts"][2]["username"], "barista.jo");
  EXPECT_EQ(result["accounts"][1].contains("subtitle"), false);
}

TEST_F(InstagramCommands, BadInputFailsBeforeTheTabMoves) {
  const struct {
    std::string_view command;
    Json arguments;
    std::string_view error;
  } cases[] = {
      {"search", {{"query", std::string(513, 'q')}}, "query must contain at most 512 characters"},
      {"get-posts", {{"posts", {"ABCD"}}}, "invalid Instagram post URL or shortcode: ABCD"},
      {"get-posts", {{"posts", {"https://www.instagram.com/P/ABCDE/"}}}, "must identify a post or Reel"},
      {"profile", {{"profile", "explore"}}, "invalid Instagram username or profile URL"},
      {"profile", {{"profile", ".."}}, "invalid Instagram username or profile URL"},
      {"comment", {{"post", "ABCDE"}, {"text", "nice "}}, "no leading or trailing whitespace"},
  };
  for (const auto& [command, arguments, error] : cases)
    EXPECT_THAT(error_of([&] { run(command, arguments); }), HasSubstr(error)) << command;
  EXPECT_THAT(site.loaded_pages(), testing::IsEmpty());
}

TEST_F(InstagramCommands, PageStateOpensTheSiteAndAnswersASignedOutTabAtOnce) {
  site.set({.signed_in = false});
  // The longest wait. Were a signed-out tab not an answer, the command would last all of it, not a tenth.
  constexpr int64_t WAIT_SECONDS = 330;
  const auto state = try_within(std::chrono::seconds(WAIT_SECONDS) / 10, [&] {
    return run("page_state", {{"wait_seconds", WAIT_SECONDS}});
  });
  ASSERT_TRUE(state) << "the command waited on the signed-out tab";
  EXPECT_EQ((*state)["login"], "out") << *state;
  EXPECT_EQ((*state)["login_required"], true);
  EXPECT_EQ((*state)["page_type"], "home");
}

}  // namespace
}  // namespace vemra::test
