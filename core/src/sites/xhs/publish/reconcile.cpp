/*
 * Settles a publish whose outcome is open by looking for the note in the note manager. The receipt
 * is loaded and checked before the page is moved, then the search runs and a screenshot is taken.
 * Only a find changes the store. Both outcomes are written to `reconcile.json` and returned with
 * the same extra fields.
 */
#include "sites/common/actions/guarded_write.h"
#include "sites/xhs/publish/creator_page.h"
#include "sites/xhs/publish/evidence.h"
#include "sites/xhs/publish/note_manager.h"
#include "sites/xhs/publish/prepared_note.h"
#include "sites/xhs/publish/publish.h"
#include "util/error.h"
#include "util/failure.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// A note that was not found may still have been published, so `committed` is never false.
Json unresolved(const ActionReceipt& receipt, std::string_view reason) {
  return {
      {"ok", false}, {"status", "reconcile_unknown"}, {"committed", nullptr}, {"reason", reason}, {"receipt", receipt}};
}

Json resolved(const ActionReceipt& receipt, const Json& note) {
  return {{"ok", true}, {"status", "reconciled"}, {"committed", true}, {"observation", note}, {"receipt", receipt}};
}

}  // namespace

Json reconcile_action(const PageSession& page, std::string_view action_id) {
  const ActionStore store = ActionStore::open_default();
  const ActionReceipt receipt = store.load(trim(action_id));
  require_publish_receipt(receipt);
  // A second call after a find answers from the receipt and leaves the page alone.
  if (receipt.status == SocialActionStatus::Reconciled) return *recorded_answer(receipt);
  if (!receipt.commit_started_at) throw Error("action has no reserved submit attempt to reconcile");
  const std::string title = PreparedNote::of(receipt).title;

  page.navigate(note_manager_url(), CREATOR_LOAD_TIMEOUT);
  Json note;
  // A failed search becomes a message instead of an exception, so evidence is still saved. `note`
  // then stays null and must not be read.
  const auto miss = failure_of([&] { note = wait_for_manager_note(page, receipt, title); });
  const Path evidence_dir = store.evidence_dir(receipt.action_id);
  const Path screenshot = evidence_dir / "note-manager-reconcile.png";
  // A failed screenshot is only reported in the result; it must not hide whether the note was
  // found.
  const auto screenshot_error = failure_of([&] { save_evidence_screenshot(screenshot, page); });

  // Just one branch is evaluated, so `reconcile_committed` runs only when there is a note to take
  // the id from.
  Json result = miss ? unresolved(receipt, *miss)
                     : resolved(store.reconcile_committed(receipt.action_id, text_at(note, "note_id")), note);
  result.update({{"action_id", receipt.action_id},
                 {"screenshot_error", screenshot_error},
                 {"evidence", {{"note_manager", screenshot}}}});
  write_evidence(evidence_dir / "reconcile.json", result);
  return result;
}

}  // namespace vemra::xhs
