/*
 * Follows a picture post through its three steps: prepare fills the form and stages the media,
 * commit submits it, and reconcile looks for the result among the account's notes. The steps share
 * nothing but an action id, under which a receipt and an evidence directory are stored. The tests
 * repeat, interrupt or tamper with the steps and check that at most one note is published and that
 * the receipt's status tells what is known.
 */
#include "async/task.h"
#include "formats/image.h"
#include "support/fast_clock.h"
#include "support/temporary_home.h"
#include "support/xhs/creator_site.h"
#include "util/json_file.h"
#include "write_fixture.h"

namespace vemra::test {
namespace {

const std::string TITLE = "周末的三杯咖啡";
const std::string BODY = "第一杯 ☕\n第二杯\n\n第三杯 😀";

// Three pictures of different shades, named in an order that is not sorted, so that a mix-up in
// their order shows in the published note. The upper-case extension must be accepted too.
struct XhsPublish : XhsWrites {
  XhsPublish() {
    for (const uint8_t shade : {200, 0, 100}) {
      pictures.push_back(encode_png(Bitmap({.width = 60, .height = 60}, {shade, 0, 0})));
      const Path file = home() / fmt::format("{}.PNG", shade);
      write_file(file, pictures.back());
      request["media"].push_back(file);
    }
  }

  Json prepare() const { return run("prepare-publish", request); }
  Json commit(const Json& prepared) const { return run("commit-action", {{"action_id", prepared["action_id"]}}); }
  Json reconcile(const Json& prepared) const { return run("reconcile-action", {{"action_id", prepared["action_id"]}}); }
  std::string commit_error(const Json& prepared) const {
    return error_of([&] { commit(prepared); });
  }
  Path evidence_of(const Json& prepared) const { return store.evidence_dir(text_at(prepared, "action_id")); }

  CreatorSite site{server};
  std::vector<std::string> pictures;
  Json request = {{"title", TITLE}, {"text", BODY}};
};

TEST_F(XhsPublish, BadInputFailsBeforeThePageIsTouched) {
  write_file(home() / "moving.GIF", "GIF89a");
  write_file(home() / "empty.jpg", "");
  const struct {
    const char* key;
    Json value;
    // The 19 paths name no existing file, yet the error is about their number, so the count is
    // checked before the files are. The file cases use a wrong extension and an empty file.
    const char* error;
  } cases[] = {
      {"title", std::string(21, 'a'), "title must contain 1 to 20 characters"},
      {"text", std::string(1001, 'a'), "text must contain 1 to 1000 characters"},
      {"media", Json::array_t(19, "a.jpg"), "between 1 and 18 images"},
      {"media", Json::array({1}), "media paths must be strings"},
      {"media", Json::array({"absent.jpg"}), "media file does not exist: absent.jpg"},
      {"media", Json::array({home() / "moving.GIF"}), "unsupported image extension: .gif"},
      {"media", Json::array({home() / "empty.jpg"}), "between 1 byte and 20 MiB"},
  };
  for (const auto& [key, value, error] : cases) {
    Json arguments = request;
    arguments[key] = value;
    EXPECT_THAT(error_of([&] { run("prepare-publish", arguments); }), HasSubstr(error));
  }
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(XhsPublish, SendsWhatWasPreparedOnceAndFindsItAmongOlderNotesInARestartedBrowser) {
  // Sixty notes with the very same title, so the title alone cannot tell which note is the new
  // one.
  for (int index = 0; index < 60; ++index) site.add_note(TITLE, now());
  const Json prepared = prepare();
  EXPECT_EQ(prepare()["idempotent_replay"], true);
  // Nothing has been submitted yet, so there is nothing to look for.
  EXPECT_THAT(error_of([&] { reconcile(prepared); }), HasSubstr("no reserved submit attempt"));
  EXPECT_THAT(site.published(), IsEmpty());

  site.set({.list_delay = 1s});
  EXPECT_EQ(commit(prepared)["status"], "committed");
  EXPECT_EQ(commit(prepared)["final_publish_clicked"], false);
  // A further note of that title, dated an hour back, appears after the commit and must not be
  // taken for the published one. With it the scan covers 60 + 1 + 1 = 62 notes.
  site.add_note(TITLE, now() - 1h);
  // Replaces the tab, so the reconciliation has to work from the stored records and not from
  // anything left on the old page.
  tab.emplace(server);
  EXPECT_EQ(reconcile(prepared)["observation"]["scanned_unique_note_ids"], 62);
  EXPECT_EQ(prepare()["status"], "reconciled");

  ASSERT_EQ(site.published().size(), 1);
  const CreatorNote note = site.published()[0];
  EXPECT_EQ(std::tie(note.title, note.body, note.pictures), std::tie(TITLE, BODY, pictures));
  EXPECT_EQ(receipt_of(prepared).reconciled_target_id, note.id);
  const std::vector<fs::directory_entry> evidence(fs::recursive_directory_iterator(evidence_of(prepared)), {});
  EXPECT_EQ(evidence.size(), 11);
  // Covers directories as well as files: neither the group nor others may have any permission.
  for (const auto& file : evidence)
    EXPECT_EQ(file.status().permissions() & ~fs::perms::owner_all, fs::perms::none) << file;
}

TEST_F(XhsPublish, AManagerThatStaysWithoutNotesOrCountIsTakenAsEmpty) {
  site.set({.shows_count = false});
  const Json prepared = prepare();
  // At the clock's own pace: the form's and the browser's limits are not shortened by the seconds that an empty
  // manager must stay empty.
  const Json outcome = commit(prepared);

  EXPECT_EQ(outcome["status"], "committed");
  // The empty list is the baseline recorded before the submit, which means that no older note was
  // seen.
  EXPECT_EQ(receipt_of(prepared).precommit_target_ids, std::vector<std::string>{});
  EXPECT_EQ(site.published().size(), 1);
}

TEST_F(XhsPublish, AnUnconfirmedSubmitIsUnknownAndTwoCandidatesDoNotSettleIt) {
  site.set({.confirms_publishing = false});
  const Json prepared = prepare();
  // The commit runs as a task so that the clock can be changed in the middle of it, once the site
  // has received the note.
  Task committing([&] { return commit(prepared); });
  ASSERT_TRUE(eventually([&] { return !site.published().empty(); }));
  // The clock runs fast only while the commit waits out its 45 s for a confirmation that never comes; its wait began
  // before this moment, so the clock is back at its pace before the screenshot and the records after it.
  std::optional<FastClockUntil> fast(std::in_place, Clock::now() + 45s, 8);
  Json outcome = committing.get();
  fast.reset();

  EXPECT_EQ(outcome["ok"], false);
  EXPECT_EQ(outcome["status"], "commit_unknown");
  // With the outcome unknown, neither another commit nor another prepare may lead to a second
  // submit.
  EXPECT_THAT(text_at(commit(prepared), "reason"), HasSubstr("already reserved"));
  EXPECT_THAT(text_at(prepare(), "reason"), HasSubstr("already reserved"));
  // A second note of the same title leaves two candidates. Reconciling must then refuse to choose,
  // and the status stays unknown.
  site.add_note(TITLE, now());
  EXPECT_THAT(text_at(reconcile(prepared), "reason"), HasSubstr("ambiguous"));
  EXPECT_EQ(receipt_of(prepared).status, SocialActionStatus::CommitUnknown);
  EXPECT_EQ(site.published().size(), 1);
}

TEST_F(XhsPublish, AChangedPageStopsTheCommitAndIsPreparedAnew) {
  // Each script alters the open page between prepare and commit: the title gains a character, an
  // element covers the whole window, or another account name is shown.
  const struct {
    const char *change, *error;
  } cases[] = {
      {"document.querySelector('[placeholder]').value += '!'", "visible title does not match"},
      {"document.body.insertAdjacentHTML('beforeend', '<div style=\"position: fixed; inset: 0\"></div>')", "obscured"},
      {"document.querySelector('.user_avatar + div').innerText = '别人'", "creator account changed after prepare"},
  };
  for (const auto& [change, error] : cases) {
    const Json prepared = prepare();
    tab->page()->evaluate_json(change);
    EXPECT_THAT(commit_error(prepared), HasSubstr(error));
    // The commit stopped before reserving its attempt, so the next round can prepare the same
    // request again.
    EXPECT_EQ(receipt_of(prepared).status, SocialActionStatus::Prepared);
  }
  EXPECT_THAT(site.published(), IsEmpty());
}

TEST_F(XhsPublish, AnotherAccountOrAFaultInTheRecordsStopsTheCommit) {
  const Json prepared = prepare();
  site.set({.account = "别人"});
  // The prepared form is unchanged here; the other account comes to light only when the commit
  // looks through the manager.
  EXPECT_THAT(commit_error(prepared), HasSubstr("account changed during the precommit manager scan"));
  site.set({});

  const Path receipt = home() / ".vemra/actions/receipts" / (text_at(prepared, "action_id") + ".json");
  Json expired = read_json_file(receipt);
  // Moving the expiry back to the creation time makes the action expired without waiting.
  expired["expires_at"] = expired["created_at"];
  write_json_atomic(receipt, expired);
  EXPECT_THAT(commit_error(prepared), HasSubstr("prepared action expired"));

  std::string altered = pictures[1];
  // Flipping one bit keeps the file's size, so only a comparison of the content can notice the
  // change.
  altered.back() ^= 1;
  write_file(evidence_of(prepared) / "media/01.png", altered);
  EXPECT_THAT(commit_error(prepared), HasSubstr("staged media changed after prepare"));
  EXPECT_THAT(error_of([&] { prepare(); }), HasSubstr("staged media hash changed"));

  // A receipt cut off in the middle of its JSON. Just the fact that both steps fail is checked,
  // not the wording.
  write_file(receipt, "{\"action_id\":");
  EXPECT_NE(commit_error(prepared), "(no error)");
  EXPECT_NE(error_of([&] { prepare(); }), "(no error)");
  EXPECT_THAT(site.published(), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
