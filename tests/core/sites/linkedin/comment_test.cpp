/*
 * Runs the comment command in a real browser tab against a test LinkedIn site and checks that one
 * request leads to at most one submit. Each test compares three views of it: the command's answer,
 * the receipt kept in the action store, and the input and comments that the site recorded. The
 * receipt outlives a call and its tab, which lets a repeated call replay, resume or settle earlier
 * work instead of clicking again.
 */
#include "async/task.h"
#include "fixture.h"
#include "sites/common/actions/action_store.h"

namespace vemra::test {
namespace {

// The line feed and the emoji, a surrogate pair in UTF-16, must both arrive unchanged: the site's
// record is compared with this exact string.
const std::string TEXT = "Great charts 📊\nThanks for sharing";

struct LinkedInComment : LinkedInCommands {
  Json input() const { return {{"post", POST_URL}, {"text", TEXT}}; }
  Json comment() const { return run("comment", input()); }
  ActionReceipt receipt_of(const Json& result) const { return store.load(text_at(result, "action_id")); }
  // Counts over the whole test, from what the site saw rather than what the command reports.
  size_t trusted_submits() const {
    return std::ranges::count_if(site.input(), [](const SiteInput& input) {
      return input.type == "click" && input.target == "submit" && input.trusted;
    });
  }

  const ActionStore store = ActionStore::open_default();
};

// Each case spoils one argument of a valid input. The long text is one character over the limit of
// 10000, and "\r" is refused although the line feed inside TEXT is allowed.
TEST_F(LinkedInComment, BadInputFailsBeforeThePageIsTouched) {
  const struct {
    const char* key;
    Json value;
    const char* error;
  } cases[] = {
      {"post", "7100000000000000001", "requires a /posts/ or /feed/update/ URL"},
      {"post", "https://www.linkedin.com/posts/jane_hello/", "LinkedIn post URL is missing an activity id"},
      {"text", 7, "missing required argument: text"},
      {"text", "Thanks\n", "no leading or trailing whitespace"},
      {"text", "Thanks\rsent", "comment text must not contain control characters other than line feeds"},
      {"text", std::string(10001, 'a'), "at most 10000 characters"},
  };
  for (const auto& [key, value, error] : cases) {
    Json arguments = input();
    arguments[key] = value;
    EXPECT_THAT(error_of([&] { run("comment", arguments); }), HasSubstr(error)) << value;
  }
  EXPECT_THAT(site.loaded_pages(), IsEmpty());
}

TEST_F(LinkedInComment, IsPostedOnceWithTrustedInputAndThenReplayed) {
  const Json posted = comment();
  ASSERT_EQ(posted["status"], "committed") << posted;
  EXPECT_EQ(posted["submit_click_count"], 1);
  EXPECT_EQ(site.submitted_comments(), std::vector<std::string>{TEXT});
  const ActionReceipt receipt = receipt_of(posted);
  // The answer says committed, while the stored receipt has gone a step further: the new comment
  // was found on the page and its id recorded.
  EXPECT_EQ(receipt.status, SocialActionStatus::Reconciled);
  EXPECT_EQ(receipt.reconciled_target_id, "urn:li:comment:(activity:7100000000000000001,9001)");

  // A new tab holds nothing of the first call's page, so the replay has to come from the stored
  // receipt.
  tab.emplace(server);
  const Json again = comment();
  EXPECT_EQ(again["idempotent_replay"], true) << again;
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(site.submitted_comments().size(), 1);
  EXPECT_EQ(trusted_submits(), 1);
  // Typing and submitting must come from real browser input. Events made by page script would not
  // be trusted.
  for (const SiteInput& input : site.input()) {
    if (input.target == "editor" || input.target == "submit" || input.type == "key") {
      EXPECT_TRUE(input.trusted) << input.target;
    }
  }
}

TEST_F(LinkedInComment, LeftPreparedByAnEarlierCallIsPostedOnce) {
  const ActionIntent intent{.platform = "linkedin",
                            .action = SocialActionKind::Comment,
                            .target = {"7100000000000000001", POST_URL},
                            .actor = {LinkedInSite::VIEWER.id, LinkedInSite::VIEWER.name},
                            .preview = {.text = TEXT}};
  // The key joins platform, action, viewer, post and text. It must match the one the command
  // builds, or the command would start a second action and the action_id below would differ.
  const ActionReceipt stale = store.create_draft(
      fmt::format("linkedin:comment:{}:7100000000000000001:{}", LinkedInSite::VIEWER.id, TEXT), intent);
  store.mark_prepared(stale.action_id, {LinkedInSite::VIEWER.id, "7100000000000000001"}, 300s);

  const Json posted = comment();
  EXPECT_EQ(posted["status"], "committed") << posted;
  EXPECT_EQ(posted["action_id"], stale.action_id);
  EXPECT_EQ(site.submitted_comments().size(), 1);
}

// Every case sends the same comment, so a refusal must also leave it free to be tried again.
// Otherwise a later case would report an earlier reservation instead of its own reason.
TEST_F(LinkedInComment, IsRefusedBeforeTheSubmitWhenThePageIsNotAsItMustBe) {
  const struct {
    LinkedInSwitches switches;
    const char* reason;
  } cases[] = {
      {{.composer = LinkedInComposer::Covered}, "comment_submit_obscured"},
      {{.composer = LinkedInComposer::Disabled}, "comment_submit_disabled"},
      {{.composer = LinkedInComposer::TwoSubmits}, "ambiguous_comment_submit"},
      {{.composer = LinkedInComposer::HoldsDraft}, "comment_editor_not_empty_or_focused"},
      {{.post_shown_twice = true}, "wrong_post"},
      {{.signed_in = false}, "login_required"},
  };
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    const Json refused = comment();
    EXPECT_EQ(refused["reason"], reason) << refused;
    EXPECT_EQ(refused["submit_click_count"], 0);
  }
  // The post now shows a comment with this very text, after which a new one could not be told from
  // it.
  site.add_comment(0, {"urn:li:comment:(activity:7100000000000000001,77)", {"person-9", "Member 9"}, TEXT});
  // However long after the post the site draws its comments.
  for (const Duration comments_after : {Duration{}, Duration{3s}}) {
    // With the comments three seconds late, a command that judged the still empty list would go on
    // to submit.
    site.set({.comments_after = comments_after});
    EXPECT_EQ(comment()["reason"], "exact_comment_preexists") << to_millis(comments_after);
  }
  EXPECT_THAT(site.submitted_comments(), IsEmpty());
  EXPECT_EQ(trusted_submits(), 0);
}

TEST_F(LinkedInComment, ThatTheSiteShowsLateStaysUnknownUntilItIsSeen) {
  site.set({.composer = LinkedInComposer::ShowsLate});
  Json impatient = input();
  // The site takes the comment but does not show it, so a short wait is enough to run out without
  // an answer.
  impatient["wait_seconds"] = 2;
  const Json posted = run("comment", impatient);
  EXPECT_EQ(posted["ok"], false);
  ASSERT_EQ(posted["status"], "commit_unknown") << posted;
  EXPECT_EQ(receipt_of(posted).status, SocialActionStatus::CommitUnknown);

  // While the outcome is unknown a repeat must not click again, since the first submit may have
  // gone through, as it did here. Once the comment shows, the next call settles the same action
  // with no click.
  EXPECT_THAT(text_at(comment(), "reason"), HasSubstr("already reserved"));
  site.show_taken_comments();
  const Json settled = comment();
  EXPECT_EQ(settled["status"], "reconciled") << settled;
  EXPECT_EQ(settled["submit_click_count"], 0);
  EXPECT_EQ(site.submitted_comments().size(), 1);
}

TEST_F(LinkedInComment, FromTwoTabsAtOnceIsSubmittedOnce) {
  const SharedPage second_tab = tab->page()->create_background_sibling("about:blank");
  // Either tab may win and the other may throw, so both errors are swallowed and only the number
  // of comments is checked.
  Task second([&] { error_of([&] { run_on(second_tab, "comment", input()); }); });
  error_of([&] { comment(); });
  // Joins the second call before counting, or a late submit from it could be missed.
  second.get();
  EXPECT_EQ(site.submitted_comments().size(), 1);
}

}  // namespace
}  // namespace vemra::test
