// The guarded comment through the command table.
#include "command_fixture.h"
#include "sites/common/actions/action_store.h"

namespace vemra::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

const std::string TEXT = "Best flat white in town ☕😀\nsee you Friday";

struct InstagramComment : InstagramCommands {
  Json comment(const std::string& text = TEXT, size_t post = 0) const {
    return run("comment", {{"post", site.post(post).url()}, {"text", text}, {"wait_seconds", 5}});
  }
  size_t sent(const std::string& text = TEXT) const {
    return std::ranges::count(site.submitted_comments(), std::pair(site.post(0).shortcode, text));
  }
  ActionReceipt receipt_of(const Json& result) const { return store.load(text_at(result, "action_id")); }

  const ActionStore store = ActionStore::open_default();
};

TEST_F(InstagramComment, PostsOnceByTrustedInputAndThenOnlyReplays) {
  const Json first = comment();
  ASSERT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["submit_click_count"], 1);
  EXPECT_EQ(sent(), 1u);
  const ActionReceipt receipt = receipt_of(first);
  EXPECT_EQ(receipt.status, SocialActionStatus::Reconciled);
  EXPECT_EQ(receipt.reconciled_target_id, first["reconcile"]["ids"].at(0).get<std::string>());
  for (const std::string& target : clicked()) EXPECT_THAT(target, testing::Not(HasSubstr("untrusted"))) << target;

  const Json again = comment();
  EXPECT_EQ(again["status"], "reconciled") << again;
  EXPECT_EQ(again["idempotent_replay"], true);
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(sent(), 1u);
}

TEST_F(InstagramComment, StopsBeforeTheClickWhereTheSubmitCouldGoAstray) {
  const struct {
    InstagramSwitches switches;
    std::string_view reason;
  } cases[] = {
      {{.covered_post_control = true}, "comment_submit_obscured"},
      {{.doubled_post_control = true}, "ambiguous_comment_submit"},
      {{.signed_in = false}, "login_required"},
  };
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    const Json result = comment(fmt::format("{} {}", TEXT, reason));
    EXPECT_EQ(result["reason"], reason) << result;
    EXPECT_EQ(result["submit_click_count"], 0);
  }
  EXPECT_THAT(site.submitted_comments(), IsEmpty());
}

TEST_F(InstagramComment, RefusesATextThatSomebodyHasCommentedAlready) {
  const std::string taken = site.post(0).comments[3].text;
  const Json result = comment(taken);
  EXPECT_EQ(result["reason"], "exact_comment_preexists") << result;
  EXPECT_THAT(site.submitted_comments(), IsEmpty());
}

TEST_F(InstagramComment, ASwallowedCommentStaysUnknownUnclickedUntilItShows) {
  site.set({.swallows_comments = true});
  const Json first = comment();
  EXPECT_EQ(first["status"], "commit_unknown") << first;
  EXPECT_EQ(receipt_of(first).status, SocialActionStatus::CommitUnknown);

  const Json unknown = comment();
  EXPECT_EQ(unknown["status"], "commit_unknown") << unknown;
  EXPECT_EQ(unknown["reason"], "a submit attempt was already reserved; reconcile instead of retrying");
  EXPECT_EQ(unknown["submit_click_count"], 0);

  site.show_swallowed_comments();
  const Json reconciled = comment();
  EXPECT_EQ(reconciled["status"], "reconciled") << reconciled;
  EXPECT_EQ(sent(), 1u);
}

TEST_F(InstagramComment, BadTextFailsBeforeThePageIsTouched) {
  for (const std::string& text : std::vector<std::string>{"a\rb", "a\tb", std::string(10001, 'a'), " padded"}) {
    EXPECT_THAT(error_of([&] { comment(text); }), HasSubstr("comment text")) << text;
  }
  EXPECT_THAT(site.loaded_pages(), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
