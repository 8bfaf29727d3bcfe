// Replying from a timeline through the reply overlay, against the fixture site in a real browser: the tab never leaves
// the timeline, the reply is submitted once under a receipt, and never twice.
#include "async/clock.h"
#include "site_fixture.h"
#include "sites/common/actions/action_store.h"
#include "sites/registry.h"

namespace vemra::test {
namespace {

// Runs the same "reply" command as the post's page, but with inline set, so that it works through
// the overlay above a timeline. The tests follow one reply through its click on the post, the
// overlay's editor, the submit and the return to the list, and break that path at a different
// point each time. What a later call may do is decided by the stored receipt and not by what the
// page shows, so several tests load the timeline afresh and call again. Clicks and replies are
// counted by the site, apart from what the command reports about itself.
const std::string POST = "1800000000000000003";
const std::string TEXT = "Same here, from the timeline 👍\nand a second line";

class XTimelineReply : public XTab {
 protected:
  Json reply(Json input) {
    const NativeSiteAdapter row = *find_native_site_adapter("x");
    const SiteCommand& command = *std::ranges::find(row.commands, "reply", &SiteCommand::name);
    // Merging this way forces inline to true on every call, so a reply on the post's own page has
    // to go to the command without this helper.
    input.update({{"text", TEXT}, {"inline", true}}, true);
    if (!input.contains("post")) input["post"] = POST;
    return command.handler(tab.page(), input, {})["data"];
  }

  size_t keys_typed() const {
    return std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "key"; });
  }
  int received() const {
    const auto replies = site.replies_received();
    return replies.contains(TEXT) ? replies.at(TEXT) : 0;
  }
  // Reads the store directly, which still works when reply() throws and returns no receipt. The
  // key is made of viewer, post and text, with nothing about inline in it, so a reply from the
  // page and one from the timeline share a single receipt.
  std::optional<ActionReceipt> receipt() const {
    return ActionStore::open_default().load_optional(
        ActionStore::action_id_for(fmt::format("x:reply:{}:{}:{}", X_VIEWER, POST, TEXT)));
  }
};

TEST_F(XTimelineReply, RepliesThroughTheOverlayOnceAndReturnsToTheTimeline) {
  visit("/home", "article");
  const Json first = reply({});
  EXPECT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["inline"], true);
  EXPECT_EQ(first["interaction"], "timeline_reply_overlay");
  EXPECT_EQ(first["submit_click_count"], 1);
  EXPECT_EQ(first["return_url"], "https://x.com/home");
  EXPECT_EQ(first["url"], "https://x.com/home");
  EXPECT_EQ(first["state"]["status"], "returned");
  EXPECT_FALSE(first.contains("platform_api_called"));
  EXPECT_EQ(first["receipt"]["status"], "committed");
  // A bare id keeps its own canonical address, unlike the reply on the post's page.
  EXPECT_EQ(first["receipt"]["target"]["url"], "https://x.com/i/web/status/" + POST);
  // One document load in all: the overlay opened and closed inside the page, and the timeline was
  // not reloaded.
  EXPECT_EQ(site.loaded_pages(), std::vector<std::string>{"/home"});
  EXPECT_EQ(tab.page()->current_url(), "https://x.com/home");
  EXPECT_EQ(call("overlayClosed", {{"path", "/home"}})["status"], "returned");
  // The order matters: the post's own reply control, then a click that the site records with an
  // empty target, then the overlay's submit.
  EXPECT_EQ(clicks_once(3), (std::vector<std::string>{"reply:" + POST, "", "overlay-reply"}));

  const size_t keys = keys_typed();
  const Json again = reply({});
  EXPECT_EQ(again["status"], "committed") << again;
  EXPECT_EQ(again["idempotent_replay"], true);
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(keys_typed(), keys);
  EXPECT_EQ(received(), 1);

  // The reply stands under the post, labelled as an answer to its author.
  visit("/bean_journal/status/" + POST, "[data-testid=\"tweetTextarea_0\"]");
  // Polled, because the post's page may paint its editor before the reply below it.
  const Json shown = call_until("renderedReplyState", {{"post_id", POST}, {"text", TEXT}},
                                [](const Json& state) { return state["visible"] == true; });
  EXPECT_EQ(shown["ids"], Json::array({site.content().posts.front().id})) << shown;
  EXPECT_EQ(shown["exact_candidates"][0]["replying_to"][0], "slow_pour") << shown;
}

TEST_F(XTimelineReply, RefusesBeforeAnyReceiptWhatItCannotReachFromTheTimeline) {
  // The expected url differs by reason. A wrong page or a missing sign-in is answered with the
  // post's address, while a post not found in the feed is answered with the timeline that was
  // searched.
  const struct {
    XSwitches switches;
    std::string path;
    std::string post;
    std::string reason;
    std::string url;
  } cases[] = {
      {{}, "/slow_pour/status/" + POST, POST, "not_timeline", "https://x.com/i/web/status/" + POST},
      {{}, "/home", "1899999999999999999", "post_not_found", "https://x.com/home"},
      {{.signed_in = false}, "/home", POST, "login_required", "https://x.com/i/web/status/" + POST},
  };
  for (const auto& [switches, path, post, reason, url] : cases) {
    site.set(switches);
    // A signed-out page is recognized by its input, as waiting there for an article would run out.
    visit(path, switches.signed_in ? "article" : "input");
    const Json answer = reply({{"post", post}, {"wait_seconds", 1}});
    EXPECT_EQ(answer["reason"], reason) << answer;
    EXPECT_EQ(answer["url"], url) << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
  }
  EXPECT_FALSE(exists(home() / ".vemra" / "actions"));
  EXPECT_TRUE(clicks().empty());
}

TEST_F(XTimelineReply, AnOverlayForAnotherPostIsClosedAndNothingIsTyped) {
  site.set({.overlay_quotes_another = true});
  visit("/home", "article");
  // At the clock's own pace: the editor's wait is how long the overlay has to open at all.
  const Json answer = reply({});
  EXPECT_EQ(answer["reason"], "wrong_reply_target") << answer;
  EXPECT_EQ(answer["editor"]["reason"], "timeout");
  EXPECT_EQ(answer["submit_click_count"], 0);
  // A receipt does exist by now, but it stopped at Draft: no submit was reserved, since the
  // overlay turned out to quote a different post.
  EXPECT_EQ(receipt()->status, SocialActionStatus::Draft);
  // The second click closes the overlay, so the command leaves the tab on the timeline and not
  // under a stray editor.
  EXPECT_EQ(clicks_once(2), (std::vector<std::string>{"reply:" + POST, "overlay-close"}));
  EXPECT_EQ(call("overlayClosed", {{"path", "/home"}})["status"], "returned");
  EXPECT_EQ(keys_typed(), 0u);
  EXPECT_TRUE(site.replies_received().empty());
}

TEST_F(XTimelineReply, AnOverlayThatStaysOpenLeavesTheReplyUnknownForGood) {
  // The site does take this reply, but without the overlay closing the command has no proof of it
  // and reports the result as unknown.
  site.set({.overlay_stays_open = true});
  visit("/home", "article");
  const Json unknown = reply({{"wait_seconds", 1}});
  EXPECT_EQ(unknown["status"], "commit_unknown") << unknown;
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_EQ(unknown["state"]["status"], "overlay_open");
  EXPECT_EQ(unknown["receipt"]["status"], "commit_unknown");
  EXPECT_EQ(unknown["url"], "https://x.com/compose/post");

  // A fresh load removes the overlay, so the refusal that follows can only come from the stored
  // receipt.
  visit("/home", "article");
  const Json again = reply({{"wait_seconds", 1}});
  EXPECT_EQ(again["reason"], "a submit attempt was already reserved; reconcile instead of retrying") << again;
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(received(), 1);
  // Only the submits are counted. The number stays at one across both calls.
  EXPECT_EQ(std::ranges::count(clicks_once(3), "overlay-reply"), 1);
}

TEST_F(XTimelineReply, APageThatLeavesXRightAfterTheSubmitFailsTheCallAndIsNeverSubmittedAgain) {
  site.set({.leaves_after_click = true});
  visit("/home", "article");
  // The submit has already happened when the domain check throws, so the caller gets an error and
  // no receipt, though the site has the reply.
  EXPECT_THAT(error_of([&] { reply({}); }), HasSubstr("is outside site skill \"x\" domains"));
  EXPECT_EQ(received(), 1);
  // The stored status has to show the attempt even though the call failed, because it is what
  // keeps the next call from submitting.
  EXPECT_EQ(receipt()->status, SocialActionStatus::CommitUnknown);

  site.set({});
  visit("/home", "article");
  const size_t clicked = clicks().size();
  const Json again = reply({});
  EXPECT_EQ(again["status"], "commit_unknown") << again;
  EXPECT_EQ(again["submit_click_count"], 0);
  // Clicks reach the record a little late. Without this pause, a wrong second submit could arrive
  // after the check and go unseen.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(clicks().size(), clicked);
  EXPECT_EQ(received(), 1);
}

TEST_F(XTimelineReply, AReplyMadeOnThePostsPageIsNeverMadeAgainFromTheTimeline) {
  // Without inline the command replies on the post's page. It is called directly because reply()
  // would force inline on.
  Json on_page = {{"post", POST}, {"text", TEXT}};
  const NativeSiteAdapter row = *find_native_site_adapter("x");
  const SiteCommand& command = *std::ranges::find(row.commands, "reply", &SiteCommand::name);
  EXPECT_EQ(command.handler(tab.page(), on_page, {})["data"]["status"], "committed");

  visit("/home", "article");
  // Waiting for the first reply's two clicks keeps a late one from being mistaken for a click of
  // the second call.
  const size_t clicked = clicks_once(2).size();
  // The key is the same but the intent stored under it differs, so the call throws and does not
  // replay the earlier receipt.
  EXPECT_THAT(error_of([&] { reply({}); }), HasSubstr("idempotency key is bound to a different action intent"));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(clicks().size(), clicked);
  EXPECT_EQ(received(), 1);
}

}  // namespace
}  // namespace vemra::test
