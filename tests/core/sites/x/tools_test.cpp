// The site's read tools, against the fixture site in a real browser.
#include "sites/x/tools/tools.h"

#include "agent/tool/context.h"
#include "async/task.h"
#include "site_fixture.h"
#include "sites/registry.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// Runs the X read tools, and near the end the site's commands, on a live tab and checks both the
// JSON answer and how the page was reached. The site's records of loaded documents, clicks and
// requested posts show whether a tool moved inside the page or loaded an address. Switches on the
// site then cover links, misroute cards or raise gates, to show which reason the tool gives and
// where it stops. Tab, site and tool context last for a whole test, so counts add up over its
// calls.
const std::string FIRST_POST = "1800000000000000001";
const std::string SECOND_POST = "1800000000000000002";

class XTools : public XTab {
 protected:
  // The tools are built anew for each call, so nothing carries over in them: what a second call
  // finds comes from the tab, the site or the shared context. A refusal that is thrown passes
  // through here, while one that is answered comes back as JSON with a reason.
  Json call_tool(std::string_view name, const Json& input) {
    const Tools tools = x::x_tools(tab.page());
    return parse_json(find_tool(tools, name)->call(input, context).flat_text());
  }

  // Counts whole document loads. Moves within the page do not add to it, which is how the tests
  // tell a followed link from an opened address.
  size_t documents_loaded(std::string_view path) { return std::ranges::count(site.loaded_pages(), std::string(path)); }

  ToolContext context{"run", home() / "run"};
};

// The filter is given as "live " and comes back as "latest", so it is trimmed and mapped before
// use. Three posts are opened and closed with /search as the only document loaded: each opens by a
// click on its time, and history leads back to the same list.
TEST_F(XTools, SearchOpensPostsByTrustedClicksAndRestoresTheList) {
  const Json answer =
      call_tool("search", {{"query", "brew"}, {"filter", "live "}, {"num", 10}, {"deep", 3}, {"num_comments", 5}});
  ASSERT_TRUE(is_true_at(answer, "ok")) << answer["deep_status"];
  EXPECT_EQ(answer["filter"], "latest");
  EXPECT_EQ(answer["count"], 10);
  EXPECT_EQ(answer["deep_status"], Json({{"ok", true}, {"requested", 3}, {"attempted", 3}, {"completed", 3}}));
  const Json& first = answer["deep_posts"][0];
  EXPECT_EQ(first["entity"]["id"], FIRST_POST);
  EXPECT_EQ(first["comments"].size(), 5u);
  EXPECT_EQ(first["close"]["strategy"], "history_back");
  EXPECT_EQ(site.loaded_pages(), std::vector<std::string>{"/search"});
  EXPECT_EQ(clicks_once(3),
            (std::vector<std::string>{"time:" + FIRST_POST, "time:" + SECOND_POST, "time:1800000000000000003"}));
}

TEST_F(XTools, ADeepReadFindsACoveredCardFromTheTopAndStopsWhereItCannotReturn) {
  // The banner lies over the second card, yet both reads complete, so a covered card has to be
  // brought clear before it is clicked.
  site.set({.banner_over = SECOND_POST});
  const Json covered = call_tool("search", {{"query", "brew"}, {"filter", "latest"}, {"deep", 2}, {"num_comments", 0}});
  EXPECT_EQ(covered["deep_status"]["completed"], 2) << covered["deep_posts"];

  // The first card now leads to the second post. The read is refused by the id it lands on, and
  // the answer carries no entity, so that the other post's content is not passed off as the first
  // one's.
  site.set({.card_opens = {{FIRST_POST, SECOND_POST}}});
  const Json wrong = call_tool("search", {{"query", "brew"}, {"filter", "latest"}, {"deep", 1}, {"num_comments", 0}});
  EXPECT_EQ(wrong["deep_posts"][0]["reason"], "wrong_post");
  EXPECT_FALSE(wrong["deep_posts"][0].contains("entity"));

  // After the first post the way back misses the list. The read stops at one of three, because the
  // remaining cards could only be clicked on that list.
  site.set({.back_lands_elsewhere = true});
  const Json lost = call_tool(
      "search", {{"query", "brew"}, {"filter", "latest"}, {"deep", 3}, {"num_comments", 0}, {"wait_seconds", 2}});
  ASSERT_EQ(lost["deep_posts"].size(), 1u) << lost["deep_posts"];
  EXPECT_EQ(lost["deep_posts"][0]["reason"], "originating_list_not_restored");
  EXPECT_FALSE(is_true_at(lost, "ok"));
}

TEST_F(XTools, RefusesBadInputBeforeTheTabIsTouched) {
  const struct {
    std::string tool;
    Json input;
    std::string error;
  } cases[] = {
      {"get_posts", {{"posts", {"1234"}}}, "invalid X post URL or numeric id: 1234"},
      {"get_posts",
       {{"posts", {"https://x.com/coffee_lab/status/1800000000000000001/photo/1"}}},
       "invalid X post URL: https://x.com/coffee_lab/status/1800000000000000001/photo/1"},
      {"search", {{"query", std::string(513, 'q')}}, "query must contain at most 512 characters"},
      {"profile", {{"profile", "https://x.com/home"}}, "invalid X username or profile URL: https://x.com/home"},
      {"notifications", {{"tab", "likes"}}, "tab must be all or mentions"},
  };
  for (const auto& [tool, input, error] : cases) {
    const Tools tools = x::x_tools(tab.page());
    EXPECT_THAT([&] { find_tool(tools, tool)->call(input, context); },
                testing::ThrowsMessage<std::exception>(testing::HasSubstr(error)))
        << tool;
  }
  // This combination is answered with a reason and not thrown, as the input is valid but a list of
  // people has no posts to open.
  const Json people = call_tool("search", {{"query", "brew"}, {"filter", "users"}, {"deep", 1}});
  EXPECT_EQ(people["reason"], "deep_read_unsupported_filter");
  // Covers every case above as well: a single load by any of them would show here.
  EXPECT_TRUE(site.loaded_pages().empty());
}

TEST_F(XTools, GetPostsStopsAtARateLimitAndNeverAsksForTheRest) {
  // The first post is served and the second meets the limit. The third is still listed, so that
  // the answer has an entry for each input, but it is marked as unprocessed.
  site.set({.rate_limit_after_posts = 1});
  const Json answer =
      call_tool("get_posts", {{"posts", {FIRST_POST, SECOND_POST, " 1800000000000000003 "}}, {"num_comments", 3}});
  EXPECT_EQ(answer["count"], 3);
  EXPECT_EQ(answer["stopped_on_gate"], "rate_limited");
  EXPECT_EQ(answer["posts"][0]["comments"].size(), 3u);
  EXPECT_EQ(answer["posts"][1]["reason"], "rate_limited");
  // The input is echoed with its spaces, just as the caller gave it, so an entry can be matched to
  // what was asked.
  EXPECT_EQ(answer["posts"][2], Json({{"ok", false},
                                      {"status", "unprocessed_after_gate"},
                                      {"reason", "rate_limited"},
                                      {"input", " 1800000000000000003 "}}));
  EXPECT_EQ(site.requested_posts(), (std::vector<std::string>{FIRST_POST, SECOND_POST}));
}

TEST_F(XTools, GetPostsNamesAPostThatGoesToAChallengeAsItShowsAndStopsThere) {
  site.set({.challenge_on = SECOND_POST});
  const Json answer =
      call_tool("get_posts", {{"posts", {FIRST_POST, SECOND_POST, "1800000000000000003"}}, {"num_comments", 0}});
  EXPECT_EQ(answer["stopped_on_gate"], "challenge_required") << answer;
  EXPECT_EQ(answer["posts"][0]["ok"], true);
  const Json& gated = answer["posts"][1];
  EXPECT_EQ(gated["reason"], "challenge_required") << gated;
  EXPECT_EQ(gated["entity"]["page_state"]["page_type"], "challenge");
  // A wait that runs out says so in the reading it ends with.
  EXPECT_FALSE(gated["entity"].contains("reason")) << gated["entity"];
  EXPECT_EQ(answer["posts"][2]["status"], "unprocessed_after_gate");
  // The third post was not even requested, so the gate ends the whole batch and not just the post
  // that met it.
  EXPECT_EQ(site.requested_posts(), (std::vector<std::string>{FIRST_POST, SECOND_POST}));
}

TEST_F(XTools, HomeSwitchesTabsByOneTrustedClick) {
  const Json following = call_tool("home", {{"tab", "following"}, {"num", 5}});
  EXPECT_TRUE(is_true_at(following, "ok")) << following;
  EXPECT_EQ(following["tab"], "Following");
  // This author tells the two feeds apart: a post by slow_pour would mean that the tab is labelled
  // Following but still lists the other feed.
  for (const Json& post : following["results"]) EXPECT_NE(post["author"]["username"], "slow_pour");
  // Without a tab the tool reads For you, even though the previous call left the page on
  // Following. The single click recorded below belongs to that earlier call.
  const Json for_you = call_tool("home", {{"num", 3}});
  EXPECT_EQ(for_you["tab"], "For you");
  EXPECT_EQ(clicks_once(1), std::vector<std::string>{"tab:Following"});

  // A tab that is not on the page gives a reason of its own, and the feed that happens to be
  // showing is not returned in its place.
  site.set({.missing_tab = "Following"});
  EXPECT_EQ(call_tool("home", {{"tab", "Following"}})["reason"], "tab_not_found");

  // A feed that is ready but still begins with the post from before the click has not switched: that is the reason,
  // not the ready feed's own status.
  site.set({.home_tabs_swap_in_place = true});
  const Json unsettled = call_tool("home", {{"tab", "Following"}, {"wait_seconds", 2}});
  EXPECT_EQ(unsettled["reason"], "home_tab_not_settled") << unsettled["state"];
  EXPECT_EQ(unsettled["state"]["ok"], false);
}

TEST_F(XTools, NotificationsAndFollowersAreReachedByTheirLinks) {
  visit("/home", "article");
  const Json mentions = call_tool("notifications", {{"tab", "Mentions"}});
  EXPECT_TRUE(is_true_at(mentions, "ok")) << mentions;
  EXPECT_EQ(mentions["count"], 2);
  const Json followers = call_tool("followers", {{"num", 5}});
  EXPECT_TRUE(is_true_at(followers, "ok")) << followers;
  EXPECT_EQ(followers["count"], 5);
  EXPECT_EQ(followers["results"][0]["username"], "slow_pour");
  // The first two clicks belong to the notifications call and the other three to the followers
  // call, which goes through the reader's own profile. With /home as the only document loaded,
  // both stayed inside the page.
  EXPECT_EQ(clicks_once(5), (std::vector<std::string>{"nav:notifications", "notifications-tab:Mentions", "nav:profile",
                                                      "followers-link", "followers-tab:followers"}));
  EXPECT_EQ(site.loaded_pages(), std::vector<std::string>{"/home"});
}

TEST_F(XTools, NotificationsAndFollowersOpenTheirAddressOnceWhenTheLinkIsCovered) {
  // With both links unusable, each tool falls back to loading the address itself. The counts of
  // one make sure that the fallback is not repeated.
  site.set({.covered_notifications_link = true, .obscured_followers_link = true});
  visit("/home", "article");
  EXPECT_TRUE(is_true_at(call_tool("notifications", Json::object()), "ok"));
  EXPECT_EQ(documents_loaded("/notifications"), 1u);
  // At the clock's own pace: the covered link's wait is spent, and what follows it loads a page.
  const Json followers = call_tool("followers", Json::object());
  EXPECT_TRUE(is_true_at(followers, "ok")) << followers;
  EXPECT_EQ(documents_loaded("/vemra_reader/followers"), 1u);
}

TEST_F(XTools, ProfileReachesTheOwnBySidebarAndAnotherByAddressWithDeepReads) {
  visit("/home", "article");
  // The name is matched without regard to case or the @ sign. It is the signed-in account, so the
  // sidebar link is used; the other profile below is opened by its address.
  const Json own = call_tool("profile", {{"profile", "@Vemra_Reader"}, {"num", 3}});
  EXPECT_EQ(own["profile"]["username"], "vemra_reader");
  EXPECT_EQ(clicks_once(1), std::vector<std::string>{"nav:profile"});

  const Json other = call_tool("profile", {{"profile", "https://twitter.com/coffee_lab"}, {"deep", 2}, {"num", 4}});
  EXPECT_TRUE(is_true_at(other, "ok")) << other["deep_status"];
  EXPECT_EQ(other["count"], 4);
  EXPECT_EQ(other["deep_status"]["completed"], 2);
  // Still one load after two deep reads, so coming back from each post did not load the profile
  // again.
  EXPECT_EQ(documents_loaded("/coffee_lab"), 1u);
}

TEST_F(XTools, HoverReadsACardByThePointerAndSeesItClose) {
  visit("/home", "article");
  // The card has to open from pointer movement alone, since a click on the name would leave the
  // timeline. Dismissed means that the tool also saw the card close again.
  const Json card = call_tool("hover", {{"profile", "@Bean_Journal"}});
  EXPECT_TRUE(is_true_at(card, "ok")) << card;
  EXPECT_EQ(card["followers_count"], 3100);
  EXPECT_EQ(card["dismissed"], true);
  EXPECT_TRUE(clicks().empty());

  // With two cards open the tool cannot tell which one answers its hover, so it gives a reason and
  // does not pick one.
  site.set({.hover_card_opens_twice = true});
  visit("/home", "article");
  EXPECT_EQ(call_tool("hover", {{"profile", "bean_journal"}})["reason"], "ambiguous_hover_card");
}

TEST_F(XTools, ARedesignGivesNoEmptySuccess) {
  // The markers that the tools look for are gone, as after a change of the site's markup. An empty
  // list reported as ok would read as "no results", so each tool has to fail.
  site.set({.renamed_test_ids = true});
  // The shortest wait, at the clock's own pace, which leaves the page its time to load.
  EXPECT_EQ(call_tool("search", {{"query", "brew"}, {"wait_seconds", 1}})["reason"], "unhydrated");
  EXPECT_FALSE(is_true_at(call_tool("home", {{"wait_seconds", 1}}), "ok"));
  EXPECT_FALSE(is_true_at(call_tool("get_posts", {{"posts", {FIRST_POST}}, {"wait_seconds", 1}}), "ok"));
}

}  // namespace
}  // namespace vemra::test

namespace vemra::test {
namespace {

TEST_F(XTools, CommandsLeaveRunRecordsAndOnlyGetPostsCarriesItsRun) {
  const NativeSiteAdapter site_row = *find_native_site_adapter("x");
  // Pins the size of the command table, so adding or removing a command means changing this
  // number.
  EXPECT_EQ(site_row.commands.size(), 12u);
  const auto command = [&](std::string_view name) {
    return *std::ranges::find(site_row.commands, name, &SiteCommand::name);
  };
  // The run directory stands beside "data" for both commands, but only get-posts also puts "run"
  // inside its data.
  const Json posts = command("get-posts").handler(tab.page(), {{"posts", {FIRST_POST}}, {"num_comments", 0}}, {});
  EXPECT_TRUE(is_directory(Path(text_at(posts, "run_dir")))) << posts;
  EXPECT_TRUE(posts["data"].contains("run")) << posts["data"];
  const Json state = command("page_state").handler(tab.page(), Json::object(), {});
  EXPECT_TRUE(is_directory(Path(text_at(state, "run_dir"))));
  EXPECT_FALSE(state["data"].contains("run"));
  EXPECT_EQ(site_row.alt_tools(tab.page(), nullptr).size(), 1u);
}

}  // namespace
}  // namespace vemra::test

namespace vemra::test {
namespace {

TEST_F(XTools, ACancelEndsADeepReadAtOnceAndKeepsWhatWasArchived) {
  const Tools tools = x::x_tools(tab.page());
  // The search runs as a task so that this thread can watch the clicks and cancel it midway.
  Task search([&] {
    return find_tool(tools, "search")->call({{"query", "brew"}, {"filter", "latest"}, {"deep", 5}}, context);
  });
  // The first click shows that the list has been read and a post is being opened, so the cancel
  // lands inside the deep read and not before it.
  ASSERT_TRUE(eventually([&] { return !clicks().empty(); }));
  // The slowed clock counts the read's own waits, which a cancel cuts short, but only a quarter of the time that a
  // busy machine takes to unwind.
  Clock::set_speed(0.25);
  const Instant asked = Clock::now();
  search.cancel();
  // get() passes on the error that ended the task, so a search that finished normally would fail
  // here.
  EXPECT_THAT(error_of([&] { search.get(); }), testing::HasSubstr("cancelled"));
  EXPECT_LT(Clock::now() - asked, 1s);
  // The speed belongs to the clock and not to this test, so it is put back for whatever runs next.
  Clock::set_speed(1);
  // The call threw and returned nothing, but its notes are kept in the context, which outlives it,
  // so the post already recorded is still there.
  EXPECT_FALSE(context.notes().recorded_note("x:" + FIRST_POST).is_null());
  // The tab still answers a site call, so the cancel ended the read without taking the page down
  // with it.
  EXPECT_EQ(call("pageState")["site"], "x");
}

}  // namespace
}  // namespace vemra::test
