// Posting from the home composer, against the fixture site in a real browser: typed and submitted once under a
// receipt, and never twice.
#include "async/clock.h"
#include "async/task.h"
#include "site_fixture.h"
#include "sites/common/actions/action_store.h"
#include "sites/registry.h"

namespace vemra::test {
namespace {

const std::string TEXT = "First light at the roastery 👍\nSecond line, same post";

// Drives the registered "post" command and compares three records of it: the command's answer, the
// site's log of keys and posts, and the receipt in the action store. The receipt tells how far an
// attempt came even when nothing was sent.
class XPosting : public XTab {
 protected:
  Json post(const Json& input) {
    const NativeSiteAdapter row = *find_native_site_adapter("x");
    const SiteCommand& command = *std::ranges::find(row.commands, "post", &SiteCommand::name);
    return command.handler(tab.page(), input, {})["data"];
  }

  // Counts since the start of the test, over all calls. To show that a repeat typed nothing, a
  // test must compare the number before and after.
  size_t keys_typed() const {
    return std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "key"; });
  }
  // How often the site took exactly this text, with 0 for one it never got.
  int received(const std::string& text) const {
    const auto posts = site.posts_received();
    const auto found = posts.find(text);
    return found == posts.end() ? 0 : found->second;
  }
  // Derives the action's id from the site, the kind, the viewer and the full text, as the command
  // must do for the receipt to be found. Any difference in the text names another action, and the
  // result is then empty.
  std::optional<ActionReceipt> receipt(const std::string& text) const {
    return ActionStore::open_default().load_optional(
        ActionStore::action_id_for(fmt::format("x:post:{}:{}", X_VIEWER, text)));
  }
  Json editor_text() { return tab.page()->evaluate_json("document.querySelector('[contenteditable]').innerText"); }
};

TEST_F(XPosting, PostsTwoLinesOnceAndARepeatTypesNoKey) {
  // From another page of the site, the Home link leads to the composer without loading a document.
  visit("/bean_journal");
  const Json first = post({{"text", TEXT}});
  EXPECT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["interaction"], "trusted_pointer_and_keyboard");
  EXPECT_EQ(first["submit_click_count"], 1);
  EXPECT_EQ(first["receipt"]["status"], "reconciled");
  const std::string id = first["post_id"];
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(first["receipt"]["reconciled_target_id"], id);
  EXPECT_EQ(site.content().posts.front().id, id);
  // One page load in all: the composer was reached without a second document, and reconciling did
  // not reload either.
  EXPECT_EQ(site.loaded_pages(), std::vector<std::string>{"/bean_journal"});
  for (const SiteInput& input : site.input()) EXPECT_TRUE(input.trusted) << input.target;

  const size_t keys = keys_typed();
  // The text has 52 characters, so a count above 40 shows that it was typed key by key.
  EXPECT_GT(keys, 40u);
  const Json again = post({{"text", TEXT}});
  EXPECT_EQ(again["status"], "reconciled") << again;
  EXPECT_EQ(again["idempotent_replay"], true);
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(keys_typed(), keys);
  EXPECT_EQ(received(TEXT), 1);
}

TEST_F(XPosting, TheTextIsCheckedBeforeThePageIsTouched) {
  // A text that is not a string counts as missing. The long one is a single character over the
  // limit, and the line feed is refused only at the end, as one inside a text is allowed.
  const struct {
    Json input;
    std::string error;
  } cases[] = {
      {{{"text", 7}}, "missing required argument: text"},
      {{{"text", "trailing line feed\n"}}, "post text must be non-empty and have no leading or trailing whitespace"},
      {{{"text", std::string(10'001, 'a')}}, "post text must contain at most 10000 characters"},
      {{{"text", "tab\tinside"}}, "post text must not contain control characters other than line feeds"},
  };
  for (const auto& [input, error] : cases) EXPECT_EQ(error_of([&] { post(input); }), error) << input;
  // All four were turned down before the site was opened.
  EXPECT_TRUE(site.loaded_pages().empty());
}

TEST_F(XPosting, ADraftInTheComposerIsRefusedAndLeftAsItWas) {
  site.set({.composer_draft = "Half a thought\nof someone's"});
  const Json answer = post({{"text", TEXT}});
  EXPECT_EQ(answer["reason"], "post_editor_not_empty_or_focused") << answer;
  EXPECT_EQ(answer["submit_click_count"], 0);
  EXPECT_EQ(editor_text(), "Half a thought\nof someone's");
  EXPECT_EQ(keys_typed(), 0u);
  // The receipt is there already, but the attempt ended before a submit was reserved, so it is
  // still a draft.
  EXPECT_EQ(receipt(TEXT)->status, SocialActionStatus::Draft);
  EXPECT_TRUE(site.posts_received().empty());
}

TEST_F(XPosting, ASubmitTheSiteNeverShowsIsUnknownUntilItDoes) {
  site.set({.posts_never_show = true});
  const Json unknown = post({{"text", TEXT}, {"wait_seconds", 1}});
  EXPECT_EQ(unknown["status"], "commit_unknown") << unknown;
  EXPECT_EQ(unknown["post_id"], "");
  // Null tells that looking for the post went without an error; it was just not found.
  EXPECT_EQ(unknown["reconcile_error"], nullptr);
  EXPECT_EQ(unknown["receipt"]["status"], "commit_unknown");

  const Json still = post({{"text", TEXT}, {"wait_seconds", 1}});
  // The receipt of the first call holds a reserved submit, and that alone blocks a second click,
  // even though the site shows no post.
  EXPECT_EQ(still["reason"], "a submit attempt was already reserved; reconcile instead of retrying") << still;
  EXPECT_EQ(still["submit_click_count"], 0);

  // From here on the site shows what it took, so the third call can find the post and settle the
  // receipt without a click.
  site.show_taken_posts();
  // The timeline shows it once it loads again.
  visit("/home", "article");
  const Json reconciled = post({{"text", TEXT}, {"wait_seconds", 1}});
  EXPECT_EQ(reconciled["status"], "reconciled") << reconciled;
  EXPECT_EQ(reconciled["post_id"], site.content().posts.front().id) << reconciled;
  EXPECT_EQ(reconciled["submit_click_count"], 0);
  EXPECT_EQ(received(TEXT), 1);
}

TEST_F(XPosting, APostOfTheTextShownAlreadyIsNotMadeAgain) {
  site.edit([](XContent& content) {
    content.posts.insert(content.posts.begin(), {.id = "1900000000000000001",
                                                 .author = std::string(X_VIEWER),
                                                 .text = "Already said",
                                                 .published_at = "2026-12-01T08:00:00.000Z"});
  });
  // From another page, the Home link draws the composer at once and the timeline's posts a moment later.
  visit("/bean_journal");
  const Json answer = post({{"text", "Already said"}});
  EXPECT_EQ(answer["status"], "already_present") << answer;
  EXPECT_EQ(answer["post_id"], "1900000000000000001");
  // The matching post was found after the receipt was made and before a submit was reserved.
  EXPECT_EQ(receipt("Already said")->status, SocialActionStatus::Draft);
  EXPECT_TRUE(site.posts_received().empty());
}

TEST_F(XPosting, AGateStopsItBeforeAnyReceiptAndWithoutWaitingForTheComposer) {
  const struct {
    XSwitches switches;
    std::string reason;
  } cases[] = {
      {{.signed_in = false}, "login_required"},
      {{.rate_limited = true}, "rate_limited"},
  };
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    // Leaves the site between the cases, so that each one opens it under its own switches.
    tab.page()->navigate("about:blank");
    // The gate stands where the composer would: its wait of 8 s is not spent on it. The slowed clock still counts
    // those 8 s, but only a quarter of the time that a busy machine takes to load and read the page.
    Clock::set_speed(0.25);
    // Start and end are read from the slowed clock too: at a quarter of the speed, the 6 s allowed
    // below are 24 s of real time, yet still less than the 8 s wait.
    const Instant start = Clock::now();
    const Json answer = post({{"text", TEXT}});
    const Duration taken = Clock::now() - start;
    Clock::set_speed(1);
    EXPECT_EQ(answer["reason"], reason) << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
    EXPECT_LT(taken, 6s) << reason;
  }
  EXPECT_FALSE(exists(home() / ".vemra" / "actions"));
  EXPECT_EQ(keys_typed(), 0u);
}

TEST_F(XPosting, ATextLongerThanTheEditorReportsNeverMatchesItsDraftAndIsNotSubmitted) {
  // Within the limit of 10,000 characters, but two units past the 10,000 of the page's strings that it reports.
  std::string text;
  // Each of these is one character but two UTF-16 units: 5,001 characters pass the check of the
  // input, and 10,002 units exceed what the page reports.
  for (int count = 0; count < 5'001; ++count) text += "😀";
  visit("/home", "article");
  // Typing this much would take long at normal speed, so waits measured by this clock pass 30
  // times faster until it is set back.
  Clock::set_speed(30);
  const Json answer = post({{"text", text}});
  Clock::set_speed(1);
  EXPECT_EQ(answer["reason"], "post_draft_mismatch") << answer["draft"]["status"];
  EXPECT_EQ(answer["submit_click_count"], 0);
  // One key for each character and not one for each unit, so the whole text was typed and only the
  // comparison with the draft stopped it.
  EXPECT_TRUE(eventually([&] { return keys_typed() == 5'001u; }));
  EXPECT_EQ(receipt(text)->status, SocialActionStatus::Draft);
  EXPECT_TRUE(site.posts_received().empty());
}

TEST_F(XPosting, ACancelWhileTypingLeavesADraftAndSendsNothing) {
  Task posting([&] { return post({{"text", TEXT}}); });
  // More than five keys out of 52 characters: the cancel comes after typing has begun and well
  // before the end.
  ASSERT_TRUE(eventually([&] { return keys_typed() > 5; }));
  posting.cancel();
  // The task's exception comes out of get(), which also waits until the command has stopped, so
  // the receipt is read only after that.
  EXPECT_THAT(error_of([&] { posting.get(); }), HasSubstr("cancelled"));
  EXPECT_EQ(receipt(TEXT)->status, SocialActionStatus::Draft);
  // Nothing that was under way submits it afterwards.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(site.posts_received().empty());
  EXPECT_LT(keys_typed(), TEXT.size());
}

}  // namespace
}  // namespace vemra::test
