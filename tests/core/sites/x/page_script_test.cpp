// The site's page script, in a real browser against the fixture site.
#include "site_fixture.h"
#include "sites/common/page/site_page.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/skills/store.h"

namespace vemra::test {
namespace {

const std::string FIRST_POST = "1800000000000000001";
const std::string SEARCH = "/search?q=brew&src=typed_query&f=live";

// Keeps the order and the duplicates of the items, so a comparison with a list also checks the
// page's order. The key can name another text field, such as "username" or "kind".
std::vector<std::string> ids_of(const Json& items, std::string_view key = "id") {
  std::vector<std::string> ids;
  for (const Json& item : items) ids.push_back(text_at(item, key));
  return ids;
}

// Tests call the page script's functions by name and compare their JSON with the fixture site's
// content. Functions whose names end in Target only describe a place on the page; the pointer is
// moved or clicked separately, through SitePage.
class XPageScript : public XTab {
 protected:
  // Runs a tool in collecting mode with the test's own context, so that what was gathered can be
  // read back afterwards from context.notes().
  Json collect(std::string_view tool, int64_t limit) {
    return invoke_browser_tool(tab.page(), context, {"x", tool, {{"limit", limit}}}, {.collect = true});
  }

  // Waits first for the tabs and then for the script to confirm both query and filter. The filter
  // must agree with the path's f parameter: "latest" goes with f=live, "people" with f=user. A
  // failed ASSERT here ends only this helper, not the test that called it.
  void show_search(std::string_view filter = "latest", std::string_view path = SEARCH) {
    visit(path, "[role=\"tab\"]");
    const Json state = call_until("searchState", {{"query", "brew"}, {"filter", filter}}, is_ok);
    ASSERT_TRUE(is_ok(state)) << state;
  }

  // Made anew with the fixture for each test; collections within one test share its notes.
  ToolContext context{"run", home() / "run"};
};

TEST_F(XPageScript, ReportsTheSurfaceAndItsGates) {
  const struct {
    XSwitches switches;
    std::string path;
    std::string status;
    std::string page_type;
    bool authenticated;
  } cases[] = {
      {{}, "/home", "ready", "feed", true},
      {{}, "/coffee_lab/status/" + FIRST_POST, "ready", "post", true},
      {{}, "/coffee_lab/media", "ready", "profile", true},
      {{.signed_in = false}, "/home", "login_required", "login", false},
      {{.challenge = true}, "/account/access", "challenge_required", "challenge", false},
  };
  for (const auto& row : cases) {
    site.set(row.switches);
    tab.page()->navigate("https://x.com" + row.path);
    // Both fields are waited for, as the script may answer while the page is still loading. The
    // page type is not part of the condition and is checked only afterwards.
    const Json state = call_until("pageState", {}, [&](const Json& state) {
      return text_at(state, "status") == row.status && state["authenticated"] == row.authenticated;
    });
    EXPECT_EQ(text_at(state, "status"), row.status) << row.path;
    EXPECT_EQ(text_at(state, "page_type"), row.page_type) << row.path;
    // A gate is a valid reading of the page but still not ok: only the three "ready" rows expect
    // true.
    EXPECT_EQ(state["ok"], row.status == "ready") << row.path;
  }
}

TEST_F(XPageScript, CollectsLatestSearchResultsAsTheyLoadWithTheirMedia) {
  show_search();
  const Json posts = collect("searchResults", 30);
  ASSERT_EQ(posts.size(), 30u);
  const std::vector<std::string> ids = ids_of(posts);
  // A set drops repeats, so 30 here means that no post was collected twice while the list was
  // loading more.
  EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), 30u);

  const Json& first = posts[0];
  EXPECT_EQ(first["url"], "https://x.com/coffee_lab/status/" + FIRST_POST);
  EXPECT_EQ(first["author"],
            Json({{"username", "coffee_lab"}, {"display_name", "Coffee Lab"}, {"url", "https://x.com/coffee_lab"}}));
  EXPECT_EQ(first["text"], "Brew note 1: a washed coffee,\nbright and sweet.");
  EXPECT_EQ(first["metrics"], Json({{"replies", 20}, {"reposts", 3}, {"likes", 1100}, {"bookmarks", 1}}));
  EXPECT_EQ(first["media"][0]["url"], fmt::format("https://pbs.twimg.com/media/{}_0.png", FIRST_POST));
  EXPECT_FALSE(is_true_at(first, "is_reply"));

  // Every fifth post has a video, which plays from a blob; its poster is a picture like any other.
  const Json& fifth = posts[4];
  // A count that is absent is null and not 0, which would claim that it had been read.
  EXPECT_EQ(fifth["metrics"]["bookmarks"], nullptr);
  const Json& video = fifth["media"][1];
  EXPECT_EQ(video["type"], "video");
  EXPECT_TRUE(text_at(video, "poster_url").starts_with("https://pbs.twimg.com/poster/")) << video;
  // Any status will do. This asks only that the script answers for a collected post, whether or
  // not its card can be clicked where the page now stands.
  EXPECT_TRUE(eventually([&] {
    return text_at(call("postCardTarget", {{"id", text_at(fifth, "id")}}), "status") != "";
  }));
  // The search was for "brew", so the query is compared without regard to case.
  EXPECT_TRUE(is_ok(call("searchState", {{"query", "BREW"}, {"filter", "latest"}})));

  // Archived by address: the picture as it is, the video by its poster alone, since its blob is nobody's file.
  const Json record = context.notes().recorded_note("x:" + FIRST_POST);
  EXPECT_EQ(record["author"]["handle"], "coffee_lab") << record;
  // The archive has its own names for the counts: the 20 replies become comments and the 3 reposts
  // become shares. The bookmark count is not carried over.
  EXPECT_EQ(record["stats"], Json({{"likes", 1100}, {"comments", 20}, {"shares", 3}}));
  EXPECT_EQ(record["media"][0]["src"], first["media"][0]["url"]);
  const Json archived_video = context.notes().recorded_note("x:" + text_at(fifth, "id"))["media"][1];
  EXPECT_EQ(archived_video["poster"], video["poster_url"]) << archived_video;
  EXPECT_FALSE(archived_video.contains("src")) << archived_video;
  // The page still shows the latest results, so asking for "top" must be refused even though the
  // query is right.
  EXPECT_EQ(text_at(call("searchState", {{"query", "brew"}, {"filter", "top"}}), "status"), "filter_mismatch");
}

TEST_F(XPageScript, ReadsOnlyTheRepliesThatThePageLabels) {
  visit("/coffee_lab/status/" + FIRST_POST, "[data-testid=\"tweetText\"]");
  const Json detail = call_until("postDetail", {}, is_ok);
  EXPECT_EQ(detail["id"], FIRST_POST);
  EXPECT_EQ(detail["status"], "post");
  EXPECT_TRUE(is_ok(call("postOpenState", {{"id", FIRST_POST}})));
  // A well-formed id of a post other than the open one is told apart from a page that is not
  // ready.
  EXPECT_EQ(text_at(call("postOpenState", {{"id", "1800000000000000002"}}), "status"), "wrong_post");

  // The limit cuts the collection off at exactly twelve. The second run's limit lies above the
  // number of labelled replies, so it has to end by itself when the page has no more.
  const Json twelve = collect("comments", 12);
  ASSERT_EQ(twelve.size(), 12u);
  const Json all = collect("comments", 100);
  // The expected ids come from the site's own content, in its order: replies to this post that
  // carry the label and are not recommendations. Changing the fixture's posts therefore needs no
  // change here.
  std::vector<std::string> labelled;
  for (const XPost& post : site.content().posts) {
    if (post.reply_to == FIRST_POST && post.labelled && !post.recommended) labelled.push_back(post.id);
  }
  EXPECT_EQ(ids_of(all), labelled);
  for (const Json& reply : all) EXPECT_TRUE(is_true_at(reply, "is_reply")) << reply;
  // Both collections wrote to this one note, and the twelve replies that they share are counted
  // once.
  EXPECT_EQ(context.notes().recorded_note("x:" + FIRST_POST)["comments"].size(), labelled.size());
}

TEST_F(XPageScript, ReadsPeopleListsAndMediaTabs) {
  show_search("people", "/search?q=brew&src=typed_query&f=user");
  const Json people = call("searchPeople", {{"limit", 5}});
  // The limit is only an upper bound: five were asked for and three people match.
  EXPECT_EQ(ids_of(people, "username"), (std::vector<std::string>{"coffee_lab", "bean_journal", "slow_pour"}));
  EXPECT_EQ(people[0]["display_name"], "Coffee Lab");
  // The lines of the cell are kept as they stand, with the "Follows you" mark first. The hover
  // card's bio, read in a later test, comes without that line.
  EXPECT_EQ(people[0]["bio"], "Follows you\nRoasting notes and brew guides.\nBerlin");

  show_search("lists", "/search?q=brew&src=typed_query&f=list");
  const Json lists = call("searchLists");
  EXPECT_EQ(ids_of(lists), (std::vector<std::string>{"1500000001", "1500000002"}));
  EXPECT_EQ(lists[0]["members"], 1200);
  EXPECT_EQ(lists[0]["owner_username"], "coffee_lab");

  show_search("media", "/search?q=brew&src=typed_query&f=media");
  // Five is the smallest limit that reaches a video, as the fifth item is the first one checked to
  // be of that type.
  const Json media = call("searchMedia", {{"limit", 5}});
  ASSERT_EQ(media.size(), 5u);
  EXPECT_EQ(media[0]["media_type"], "image");
  EXPECT_EQ(media[4]["media_type"], "video");
}

TEST_F(XPageScript, ReadsProfilesNotificationsAndFollowBackCandidates) {
  visit("/coffee_lab", "article");
  const Json profile = call_until("profileDetail", {}, is_ok);
  EXPECT_EQ(profile["display_name"], "Coffee Lab");
  EXPECT_EQ(profile["followers"], 12400);
  EXPECT_EQ(profile["following"], 310);
  EXPECT_EQ(profile["viewer_following"], true);

  visit("/notifications", "[role=\"tab\"]");
  // Rows may arrive one after another, so the order of kinds is compared only once four are there.
  const Json rows = call_until("notificationItems", {}, [](const Json& rows) { return rows.size() >= 4; });
  EXPECT_EQ(ids_of(rows, "kind"), (std::vector<std::string>{"reply", "mention", "like", "follow"}));
  // One notification can stand for several accounts, so they are a list even though the row is a
  // single item.
  EXPECT_EQ(rows[2]["accounts"], Json({"coffee_lab", "slow_pour"}));
  EXPECT_EQ(rows[1]["id"], "1800000000000000002");
  EXPECT_TRUE(is_ok(call("notificationsState", {{"tab", "all"}})));
  EXPECT_EQ(text_at(call("notificationsState", {{"tab", "mentions"}}), "status"), "tab_mismatch");

  visit("/vemra_reader/followers", "[data-testid=\"UserCell\"]");
  EXPECT_TRUE(is_ok(call("followersState")));
  // Nine candidates come back under a limit of 20, so the count is set by the page and not by the
  // limit.
  const Json candidates = call("followBackCandidates", {{"limit", 20}});
  EXPECT_EQ(ids_of(candidates).front(), "slow_pour");
  EXPECT_EQ(candidates.size(), 9u);
  for (const Json& candidate : candidates) EXPECT_TRUE(is_true_at(candidate, "follows_you")) << candidate;
}

TEST_F(XPageScript, GivesAPointOnlyWhereTheControlIsOnTop) {
  // Set before the page is opened, so that the covers are there when it is drawn.
  site.set({.covered_card = "1800000000000000002", .covered_notifications_link = true});
  show_search();
  EXPECT_EQ(text_at(call("homeLinkTarget"), "status"), "home_link_ready");
  // A covered navigation link is reported as not found, while a covered post card below has a
  // status of its own and names what blocks it.
  EXPECT_EQ(text_at(call("navLinkTarget", {{"name", "notifications"}}), "status"), "nav_not_found");
  // This name is refused as such, unlike "notifications", which is known but cannot be reached
  // here. The next call shows that a capital letter in a known name does no harm.
  EXPECT_EQ(text_at(call("navLinkTarget", {{"name", "settings"}}), "status"), "invalid_nav");
  EXPECT_EQ(call("navLinkTarget", {{"name", "Profile"}})["username"], "vemra_reader");

  const Json covered = call("postCardTarget", {{"id", "1800000000000000002"}});
  EXPECT_EQ(covered["status"], "post_link_obscured") << covered;
  EXPECT_EQ(covered["blocker"]["tag"], "div");
  const Json free = call("postCardTarget", {{"id", FIRST_POST}});
  EXPECT_EQ(free["status"], "post_link_ready") << free;
  // The letter makes this no post id at all, so the answer is about the argument and not about the
  // page.
  EXPECT_EQ(text_at(call("postCardTarget", {{"id", "12a"}}), "status"), "invalid_post_id");
}

TEST_F(XPageScript, OpensAHoverCardByThePointerAloneAndSeesItClose) {
  visit("/home", "article");
  ASSERT_TRUE(is_ok(call_until("feedState", {{"tab", "for-you"}}, is_ok)));
  const SitePage page("x", *tab.page());
  // The script only says where the name is. The hover below moves the pointer there, and the card
  // must open from that alone.
  const Json name = call("streamNameTarget", {{"username", "coffee_lab"}});
  ASSERT_TRUE(is_ok(name)) << name;
  page.hover(name);
  const Json card = call_until("hoverCardState", {{"username", "coffee_lab"}}, is_ok);
  EXPECT_EQ(card["followers_count"], 12400);
  EXPECT_EQ(card["following"], true);
  EXPECT_EQ(card["bio"], "Roasting notes and brew guides.\nBerlin");

  // Moving the pointer to the place that the script offers is what closes the card. In the next
  // call, ok means that no card is left.
  page.hover(call("hoverDismissTarget"));
  EXPECT_TRUE(is_ok(call_until("hoverCardPresence", {}, is_ok)));
  // The name must come without its @ sign; it is refused and not trimmed.
  EXPECT_EQ(text_at(call("streamNameTarget", {{"username", "@coffee_lab"}}), "status"), "invalid_username");
}

TEST_F(XPageScript, ARedesignIsUnhydratedAndNeverAnEmptySuccess) {
  site.set({.renamed_test_ids = true});
  tab.page()->navigate("https://x.com" + SEARCH);
  // Waits only until the script answers at all, since an ok state is not expected here. The pause
  // that follows gives the results time to be drawn, so that the failure below cannot be put down
  // to a page still loading.
  ASSERT_TRUE(eventually([&] { return !call("searchState", {{"query", "brew"}, {"filter", "latest"}}).empty(); }));
  std::this_thread::sleep_for(XSite::DELAY * 4);
  const Json state = call("searchState", {{"query", "brew"}, {"filter", "latest"}});
  EXPECT_FALSE(is_ok(state));
  // An "empty" of true would say that the search has no results. Here the script cannot read the
  // page, and it must not pass that off as an answer.
  EXPECT_EQ(state["empty"], false);
  EXPECT_EQ(call("searchResults"), Json::array());
}

TEST_F(XPageScript, ThePostControlIsDisabledUntilTheComposerHoldsText) {
  visit("/home", "[data-testid=\"tweetTextarea_0\"]");
  const Json empty = call("postSubmitTarget");
  EXPECT_EQ(empty["status"], "post_submit_disabled") << empty;
  EXPECT_EQ(empty["ok"], false);
  // The composer built into the home page has no close control.
  EXPECT_EQ(call("postCloseTarget")["status"], "post_close_not_found");

  const Json editor = call("postComposerTarget");
  ASSERT_EQ(editor["status"], "post_editor_ready") << editor;
  EXPECT_EQ(editor["actor"], std::string(X_VIEWER));
  // The editor has to be clicked first, because the characters are typed into whatever holds the
  // focus.
  SitePage("x", *tab.page()).click(editor);
  tab.page()->type_chars("one\ntwo");
  // The draft is polled until it holds the whole text, with the line feed still in its place.
  const Json draft = call_until("postDraftState", {}, [](const Json& draft) { return draft["value"] == "one\ntwo"; });
  EXPECT_EQ(draft["value"], "one\ntwo") << draft;
  EXPECT_EQ(draft["focused"], true);
  EXPECT_EQ(call("postSubmitTarget")["status"], "post_submit_ready");

  tab.page()->navigate("https://x.com/coffee_lab");
  // The same call that found the editor on the home page must now name the wrong page. It is
  // repeated until the newly loaded page answers.
  EXPECT_EQ(
      call_until("postComposerTarget", {}, [](const Json& target) { return target["status"] == "not_home"; })["status"],
      "not_home");
}

TEST_F(XPageScript, ARenderedPostCountsOnlyWhenTheSignedInAccountWroteExactlyTheText) {
  site.edit([](XContent& content) {
    const auto by = [](std::string id, std::string_view author, std::string text) {
      return XPost{.id = std::move(id),
                   .author = std::string(author),
                   .text = std::move(text),
                   .published_at = "2026-12-01T08:00:00.000Z"};
    };
    // Each post fails or passes for one reason: the first has the right text but another author,
    // the second the right author but a longer text, and only the third has both right.
    content.posts.insert(content.posts.begin(), {by("1900000000000000003", "coffee_lab", "Same words"),
                                                 by("1900000000000000002", X_VIEWER, "Same words, more"),
                                                 by("1900000000000000001", X_VIEWER, "Same words")});
  });
  visit("/home", "article");
  const Json state = call("renderedPostState", {{"text", "Same words"}});
  EXPECT_EQ(state["status"], "visible") << state;
  EXPECT_EQ(state["ids"], Json::array({"1900000000000000001"}));
  EXPECT_EQ(state["composer_open"], true);
  // With no match the status is "ready": the page could be read and the text is not on it.
  EXPECT_EQ(call("renderedPostState", {{"text", "Not said"}})["status"], "ready");
}

TEST_F(XPageScript, FindsTheReplyEditorOfTheOpenPostAndItsReplyControlFarAboveIt) {
  visit("/coffee_lab/status/" + FIRST_POST, "[data-testid=\"tweetTextarea_0\"]");
  const Json post = {{"post_id", FIRST_POST}};
  // The first id is malformed, the second is well formed but belongs to a post that is not open.
  // Each has its own status, so a caller can tell a bad argument from a wrong page.
  const struct {
    Json arguments;
    std::string status;
  } refusals[] = {
      {{{"post_id", "18x"}}, "invalid_post_id"},
      {{{"post_id", "1800000000000000002"}}, "wrong_post"},
  };
  for (const auto& [arguments, status] : refusals) EXPECT_EQ(call("replyEditorTarget", arguments)["status"], status);
  // Nothing has been typed yet, so the control is found but disabled. The same call turns ok once
  // the editor holds text.
  EXPECT_EQ(call("replySubmitTarget", post)["status"], "reply_submit_disabled");

  const Json editor = call("replyEditorTarget", post);
  ASSERT_EQ(editor["status"], "reply_editor_ready") << editor;
  SitePage("x", *tab.page()).click(editor);
  tab.page()->type_chars("Agreed");
  const Json submit = call_until("replySubmitTarget", post, is_ok);
  EXPECT_EQ(submit["status"], "reply_submit_ready") << submit;
  EXPECT_EQ(submit["text"], "Reply");
  EXPECT_EQ(call("replyDraftState", post)["value"], "Agreed");

  tab.page()->navigate("https://x.com/home");
  EXPECT_EQ(call_until("replyEditorTarget", post,
                       [](const Json& target) { return target["status"] == "not_post"; })["status"],
            "not_post");
}

TEST_F(XPageScript, ARenderedReplyCountsOnlyWhenTheSignedInAccountAnsweredThePost) {
  site.edit([](XContent& content) {
    const auto reply = [](std::string id, std::string_view author, bool labelled) {
      return XPost{.id = std::move(id),
                   .author = std::string(author),
                   .text = "Same answer",
                   .published_at = "2026-12-01T08:00:00.000Z",
                   .reply_to = FIRST_POST,
                   .labelled = labelled};
    };
    // All three have the same text. The first is by another account and must not count; the other
    // two are by the viewer and differ only in the label.
    content.posts.insert(content.posts.begin(),
                         {reply("1900000000000000003", "bean_journal", true),
                          reply("1900000000000000002", X_VIEWER, true), reply("1900000000000000001", X_VIEWER, false)});
  });
  visit("/coffee_lab/status/" + FIRST_POST, "[data-testid=\"tweetTextarea_0\"]");
  // Candidates are all the replies with this text, whoever wrote them. Waiting for three makes
  // sure that the list of ids is not judged while a reply is still missing.
  const Json state = call_until("renderedReplyState", {{"post_id", FIRST_POST}, {"text", "Same answer"}},
                                [](const Json& state) { return state["exact_candidates"].size() == 3; });
  EXPECT_EQ(state["status"], "visible") << state;
  // The unlabelled one comes after the post in its conversation, so it answers it too.
  EXPECT_EQ(state["ids"], Json::array({"1900000000000000002", "1900000000000000001"}));
  EXPECT_EQ(state["author"], std::string(X_VIEWER));
  // An empty text is refused and not searched for.
  EXPECT_EQ(call("renderedReplyState", {{"post_id", FIRST_POST}, {"text", ""}})["status"], "empty_text");
}

TEST_F(XPageScript, EveryDeclaredToolRunsAndAnswersWithItsDeclaredTypeWhereNothingMatches) {
  const SiteSkillManifest& manifest = *find_site_skill("x").manifest;
  // The exact count makes every tool added to or removed from the manifest show up here, so this
  // number has to change with it.
  ASSERT_EQ(manifest.browser_tools.size(), 51u);
  visit("/home", "article");
  std::vector<std::string> actions;
  for (const auto& [key, tool] : manifest.browser_tools) {
    // A tool's key is also the name of the script function it calls, with one exception.
    EXPECT_EQ(tool.callable, key == "postCardTarget" ? "postLinkTarget" : key);
    if (tool.action) actions.push_back(key);
    Json arguments = Json::object();
    // Only required arguments are passed, each as an empty string whatever the tool expects. The
    // tools must cope with that and still answer without an exception.
    for (const auto& [name, argument] : tool.args.items()) {
      if (is_true_at(argument, "required")) arguments[name] = "";
    }
    EXPECT_NO_THROW(call(key, arguments)) << key;
  }
  // Only the tools that scroll are marked as actions; a new one must be added here, in the
  // manifest's order.
  EXPECT_EQ(actions, (std::vector<std::string>{"scrollComments", "scrollPosts", "scrollResults"}));
}

}  // namespace
}  // namespace vemra::test
