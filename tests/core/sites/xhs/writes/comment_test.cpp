/*
 * Posts comments to a served note and checks that a comment is submitted at most once, whatever
 * interrupts it. The same input is sent again after a success, after an unknown outcome and from a
 * second tab, and the site's list of submitted comments is the measure each time. The stored
 * receipt links a posted comment to the id that it has on the site.
 */
#include "async/task.h"
#include "support/xhs/xhs_site.h"
#include "write_fixture.h"

namespace vemra::test {
namespace {

// Holds a line break and an emoji that takes two UTF-16 units, so a text damaged while being typed
// would not compare equal.
const std::string TEXT = "这杯真不错 ☕😀\n下次还来";

struct XhsComment : XhsWrites {
  XhsComment() { site.set({.composer = SiteComposer::Works}); }

  Json input() const { return {{"note", site.note(0).url()}, {"text", TEXT}}; }
  Json comment() const { return run("comment", input()); }

  XhsSite site{server};
};

TEST_F(XhsComment, BadInputFailsBeforeThePageIsTouched) {
  const struct {
    const char* key;
    Json value;
    // The addresses probe the check from several sides: a host that merely ends in the right name,
    // and a profile page with the note path only in its query.
    const char* error;
  } cases[] = {
      {"note", site.note(0).id, "a bare note id"},
      {"note", "http://www.xiaohongshu.com/explore/abc", "must be an HTTPS"},
      {"note", "https://notxiaohongshu.com/explore/abc", "must be an HTTPS"},
      {"note", "https://www.xiaohongshu.com/user/profile/abc?from=/explore/abc", "must be an HTTPS"},
      {"text", 7, "missing required argument: text"},
      {"text", "好喝\n", "no leading or trailing whitespace"},
      {"text", "好\r喝", "control characters"},
      {"text", std::string(1001, 'a'), "at most 1000 characters"},
  };
  for (const auto& [key, value, error] : cases) {
    Json arguments = input();
    arguments[key] = value;
    EXPECT_THAT(error_of([&] { run("comment", arguments); }), HasSubstr(error)) << value;
  }
  EXPECT_THAT(site.loaded_pages(), IsEmpty());
}

TEST_F(XhsComment, IsPostedOnceAndThenReplayed) {
  Json posted = comment();
  ASSERT_EQ(posted["status"], "committed") << posted;
  Json again = comment();

  EXPECT_EQ(again["ok"], true);
  EXPECT_EQ(again["idempotent_replay"], true);
  // The replay is answered from the first attempt, with no further click.
  EXPECT_EQ(again["submit_click_count"], 0);
  ASSERT_EQ(site.submitted_comments().size(), 1);
  EXPECT_EQ(site.submitted_comments()[0].text, TEXT);
  EXPECT_EQ(receipt_of(posted).reconciled_target_id, site.submitted_comments()[0].id);
}

TEST_F(XhsComment, ThatNeverShowsStaysUnknownUntilItIsFound) {
  site.set({.composer = SiteComposer::SwallowsComments});
  Json impatient = input();
  impatient["wait_seconds"] = 4;
  Json posted = run("comment", impatient);
  EXPECT_EQ(posted["ok"], false);
  ASSERT_EQ(posted["status"], "commit_unknown") << posted;

  // The same text from another author must not settle the outcome. Only the viewer's own comment
  // does, and its id then goes into the receipt.
  site.edit_note(0, [](SiteNote& note) { note.comments.push_back({"theirs", XHS_AUTHOR, TEXT}); });
  EXPECT_THAT(text_at(comment(), "reason"), HasSubstr("already reserved"));

  site.edit_note(0, [](SiteNote& note) { note.comments.push_back({"ours", XHS_VIEWER, TEXT}); });
  EXPECT_EQ(comment()["status"], "reconciled");
  EXPECT_EQ(receipt_of(posted).reconciled_target_id, "ours");
  EXPECT_EQ(site.submitted_comments().size(), 1);
}

TEST_F(XhsComment, IsRefusedBeforeTheClickWhenThePageIsNotAsItMustBe) {
  const struct {
    XhsSwitches switches;
    const char* reason;
  } cases[] = {
      {{.composer = SiteComposer::Covered}, "comment_submit_obscured"},
      {{.composer = SiteComposer::HoldsDraft}, "comment_editor_not_empty_or_focused"},
      {{.signed_in = false}, "login_required"},
  };
  // The same input is refused three times for three reasons, so a refusal before the click must
  // not reserve the comment.
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    Json refused = comment();
    EXPECT_EQ(refused["reason"], reason);
    EXPECT_EQ(refused["submit_click_count"], 0);
  }
  site.set({.composer = SiteComposer::Works});
  // An identical text already under the note blocks the post even when someone else wrote it,
  // since it could later be mistaken for the new one.
  site.edit_note(0, [](SiteNote& note) { note.comments.push_back({"theirs", XHS_AUTHOR, TEXT}); });
  EXPECT_EQ(comment()["reason"], "exact_comment_preexists");
  EXPECT_THAT(site.submitted_comments(), IsEmpty());
}

TEST_F(XhsComment, FromTwoTabsAtOnceIsSubmittedOnce) {
  const SharedPage second_tab = tab->page()->create_background_sibling("about:blank");
  // Either tab may lose the race, so errors on both sides are swallowed and only the number of
  // submitted comments counts.
  Task second([&] { error_of([&] { run_on(second_tab, "comment", input()); }); });
  error_of([&] { comment(); });
  second.get();

  EXPECT_EQ(site.submitted_comments().size(), 1);
}

}  // namespace
}  // namespace vemra::test
