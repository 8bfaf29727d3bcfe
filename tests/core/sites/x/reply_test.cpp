// Replying on a post's page, against the fixture site in a real browser: typed and submitted once under a receipt,
// and never twice.
#include "site_fixture.h"
#include "sites/common/actions/action_store.h"
#include "sites/registry.h"

namespace vemra::test {
namespace {

// Each test runs the registered "reply" command of the "x" adapter on the fixture tab, then
// compares three accounts of the outcome: the JSON it returned, the input the page recorded, and
// the replies the site counted. The receipt kept under the temporary home links one call to the
// next, so a test that calls twice relies on both calls having the same post and text.
const std::string POST = "1800000000000000002";
const std::string TEXT = "Tried it this morning 👍\nworth it";

class XReply : public XTab {
 protected:
  Json reply(Json input) {
    const NativeSiteAdapter row = *find_native_site_adapter("x");
    const SiteCommand& command = *std::ranges::find(row.commands, "reply", &SiteCommand::name);
    // The text is merged over the caller's input, so every call in this suite sends TEXT.
    // received() relies on that, since it looks up the count by this exact text.
    input.update({{"text", TEXT}}, true);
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
};

TEST_F(XReply, RepliesOnThePostsPageOnceAndARepeatTypesNoKey) {
  const Json first = reply({{"post", "https://twitter.com/bean_journal/status/" + POST}});
  EXPECT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["submit_click_count"], 1);
  EXPECT_EQ(first["baseline_exact_reply_count"], 0);
  EXPECT_EQ(first["receipt"]["status"], "reconciled");
  EXPECT_EQ(first["receipt"]["target"]["url"], "https://x.com/i/status/" + POST);
  const XContent content = site.content();
  EXPECT_EQ(content.posts.front().reply_to, POST);
  EXPECT_EQ(first["receipt"]["reconciled_target_id"], content.posts.front().id);
  for (const SiteInput& input : site.input()) EXPECT_TRUE(input.trusted) << input.target;

  const size_t keys = keys_typed();
  // The first call gave a twitter.com address and this one gives the bare id. Both have to resolve
  // to the same action, or the receipt would not be found and the reply would be typed again.
  const Json again = reply({});
  EXPECT_EQ(again["status"], "reconciled") << again;
  EXPECT_EQ(again["idempotent_replay"], true);
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(keys_typed(), keys);
  EXPECT_EQ(received(), 1);
  // The bare id's address led to the author's.
  EXPECT_EQ(tab.page()->current_url(), "https://x.com/bean_journal/status/" + POST);
}

TEST_F(XReply, AReplyTheSiteNeverShowsIsUnknownUntilItDoes) {
  // The site takes the reply but does not show it, so the command has clicked submit and cannot
  // confirm the result.
  site.set({.posts_never_show = true});
  const Json unknown = reply({{"wait_seconds", 1}});
  EXPECT_EQ(unknown["status"], "commit_unknown") << unknown;
  EXPECT_EQ(unknown["receipt"]["status"], "commit_unknown");

  const Json still = reply({{"wait_seconds", 1}});
  EXPECT_EQ(still["reason"], "a submit attempt was already reserved; reconcile instead of retrying") << still;

  site.show_taken_posts();
  // Now that the reply is visible, the call settles the old receipt by finding it on the page.
  // Zero clicks here and one reply received in all show that nothing was sent again.
  const Json reconciled = reply({{"wait_seconds", 5}});
  EXPECT_EQ(reconciled["status"], "reconciled") << reconciled;
  EXPECT_EQ(reconciled["submit_click_count"], 0);
  EXPECT_EQ(received(), 1);
}

TEST_F(XReply, RefusesBeforeAnyReceiptWhatItCannotReplyTo) {
  const struct {
    XSwitches switches;
    std::string post;
    std::string reason;
  } cases[] = {
      {{.signed_in = false}, POST, "login_required"},
      {{.rate_limited = true}, POST, "rate_limited"},
      // A post that does not exist never paints.
      {{}, "1899999999999999999", "unhydrated"},
  };
  for (const auto& [switches, post, reason] : cases) {
    site.set(switches);
    const Json answer = reply({{"post", post}, {"wait_seconds", 1}});
    EXPECT_EQ(answer["reason"], reason) << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
  }
  // A receipt would have created this directory, so its absence shows that all three refusals came
  // before the action store was written.
  EXPECT_FALSE(exists(home() / ".vemra" / "actions"));
  EXPECT_EQ(keys_typed(), 0u);
}

}  // namespace
}  // namespace vemra::test
