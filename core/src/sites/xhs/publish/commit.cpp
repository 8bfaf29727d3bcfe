/*
 * Presses the publish button for a prepared note and reports what followed. commit_action returns
 * a recorded answer if the receipt has one; otherwise Commit checks the files and the form, lists
 * the account's existing notes, checks the form again and clicks through submit_once. The
 * observation callback leaves the page state in observation_, which the report reads afterwards.
 * Screenshots from before and after the click go into the action's evidence folder.
 */
#include "sites/common/actions/guarded_write.h"
#include "sites/xhs/publish/creator_page.h"
#include "sites/xhs/publish/evidence.h"
#include "sites/xhs/publish/note_manager.h"
#include "sites/xhs/publish/prepared_note.h"
#include "sites/xhs/publish/publish.h"
#include "sites/xhs/publish/staged_media.h"
#include "util/error.h"
#include "util/failure.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration ACCOUNT_WAIT = 15s;
constexpr Duration OUTCOME_WAIT = 45s;

class Commit {
 public:
  Commit(const PageSession& page, const ActionStore& store, const ActionReceipt& receipt)
      : page_(page), store_(store), receipt_(receipt) {}

  Json perform() {
    // Files and form are checked before the slow scan, so a mismatch fails early and with nothing
    // clicked.
    verify_staged_media(note_.media, evidence_dir_);
    note_.verify_shown(wait_for_creator(page_, ACCOUNT_WAIT), receipt_.actor.id);
    // This must be gathered before the click, or the new note could not be told from the older
    // ones.
    const std::vector<std::string> earlier_notes = collect_precommit_note_ids(page_, receipt_.actor.id);
    const Json first_control = find_publish_control(page_);
    save_evidence_screenshot(before_click_, page_);

    // The scan took seconds, in which the user may have touched the form.
    const Json state = creator_state(page_);
    note_.verify_shown(state, receipt_.actor.id);
    const Json control = find_publish_control(page_);
    // A redrawn form can show an equal-looking button that is another node. The node must be the
    // same in both reads, while its position may move, since the click uses the coordinates of the
    // second read.
    if (control["backend_node_id"] != first_control["backend_node_id"]) {
      throw Error("final publish control changed during commit validation");
    }
    return report(submit(state, control, earlier_notes), control);
  }

 private:
  SubmitOutcome submit(const Json& state, const Json& control, const std::vector<std::string>& earlier_notes) {
    const ActionActor actor = actor_from_state(state);
    // Computed from what the form shows now and not copied from the receipt, so that the parties
    // given to submit_once describe the note about to be published.
    const std::string target_id =
        publish_target_id(text_at(state, "title"), text_at(state, "text"), array_at(state, "file_signature"));
    // The callbacks hold references to `control` and to this object, so they are valid only during
    // this call.
    return submit_once(store_, receipt_.action_id,
                       {.parties = {actor.id, target_id},
                        .existing_ids = earlier_notes,
                        .click = [&] { page_.click(control["x"], control["y"]); },
                        .observe = [&] { return await_success_page(); },
                        .observes_after_failed_click = false});
  }

  // A timeout or a logout throws before the assignment, which leaves observation_ null in the
  // report.
  SubmitEffect await_success_page() {
    observation_ = wait_for_state(page_, OUTCOME_WAIT, "publish result was not observed after the single click",
                                  [](const Json& state) { return is_true_at(state, "published"); });
    return {.seen = true};
  }

  Json report(const SubmitOutcome& outcome, const Json& control) const {
    // Thrown before the second screenshot, so commit.json is not written in this case.
    if (outcome.receipt_error) throw Error(*outcome.receipt_error);
    const Path after_click = evidence_dir_ / "after-final-click.png";
    // The click is already past, so a failed screenshot becomes a field of the result and does not
    // stop it from being written.
    const auto screenshot_error = failure_of([&] { save_evidence_screenshot(after_click, page_); });
    const Json result = {{"ok", outcome.committed},
                         {"status", outcome.status()},
                         {"action_id", receipt_.action_id},
                         {"final_publish_clicked", true},
                         {"click_count", 1},
                         {"publish_control", control},
                         {"observation", observation_},
                         {"error", outcome.dispatch_error ? outcome.dispatch_error : outcome.observation_error},
                         {"screenshot_error", screenshot_error},
                         {"evidence", {{"before_final_click", before_click_}, {"after_final_click", after_click}}},
                         {"next", "vemra xhs reconcile-action --action-id " + receipt_.action_id},
                         {"receipt", outcome.receipt}};
    write_evidence(evidence_dir_ / "commit.json", result);
    return result;
  }

  const PageSession& page_;
  const ActionStore& store_;
  const ActionReceipt& receipt_;
  // The members from here on are initialised from those declared above them, so their order must
  // stay.
  const PreparedNote note_ = PreparedNote::of(receipt_);
  const Path evidence_dir_ = store_.evidence_dir(receipt_.action_id);
  const Path before_click_ = evidence_dir_ / "before-final-click.png";
  Json observation_;
};

}  // namespace

Json commit_action(const PageSession& page, std::string_view action_id) {
  const ActionStore store = ActionStore::open_default();
  const ActionReceipt receipt = store.load(trim(action_id));
  require_publish_receipt(receipt);
  // A draft has no finished preparation behind it, so it is turned away before any answer is
  // looked up.
  if (receipt.status == SocialActionStatus::Draft) throw Error("action is still a draft; run prepare-publish again");
  // Repeating a commit that already has an answer clicks nothing, and the flag set below says so
  // for this run.
  if (auto answer = recorded_answer(receipt)) {
    (*answer)["final_publish_clicked"] = false;
    return std::move(*answer);
  }
  return Commit(page, store, receipt).perform();
}

}  // namespace vemra::xhs
