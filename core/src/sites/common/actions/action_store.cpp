/*
 * Keeps the receipts of social actions as JSON files and moves them from one status to the next.
 * Changes to a stored receipt go through `transition`, which takes the lock, loads, applies a
 * callback and saves. The callbacks hold the rules: each checks the status, and up to the
 * reservation also the actor and target, before it alters anything. A commit needs `create_draft`,
 * `mark_prepared` and `begin_commit` in that order, then `finish_commit` or `reconcile_committed`.
 */
#include "sites/common/actions/action_store.h"

#include <algorithm>

#include "config/paths.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

using namespace std::chrono_literals;
using enum SocialActionStatus;

// Sets the permissions even on a folder that already exists. The path is returned so that calls
// can be nested, as in `lock`.
Path make_private_directory(const Path& path) {
  make_directories(path);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

void require_status(const ActionReceipt& receipt, SocialActionStatus expected) {
  if (receipt.status == expected) return;
  throw Error("invalid action transition: expected {}, found {}", display_name(expected), display_name(receipt.status));
}

// Compares ids only; a changed display name or address does not stop the action.
void require_parties(const ActionReceipt& receipt, ActionParties parties) {
  if (receipt.actor.id != parties.actor_id) throw Error("actor changed after prepare; refusing to submit");
  if (receipt.target.id != parties.target_id) throw Error("publish target changed after prepare; refusing to submit");
}

}  // namespace

ActionStore ActionStore::open_default() {
  return ActionStore(vemra_home_dir() / "actions");
}

std::string ActionStore::action_id_for(std::string_view idempotency_key) {
  require_non_blank(idempotency_key, "idempotency_key");
  // The key is trimmed first, so " k1 " and "k1" lead to the same receipt.
  return stable_action_id(trim(idempotency_key));
}

ActionReceipt ActionStore::create_draft(std::string_view idempotency_key, ActionIntent intent) const {
  const std::string action_id = action_id_for(idempotency_key);
  // Normalised before the comparison below, so " XHS" and "xhs" count as the same platform and a
  // repeat is not taken for another intent.
  intent.platform = to_ascii_lower(trim(intent.platform));
  validate_intent(intent);

  // Held across both the lookup and the save. Otherwise two callers with the same key could each
  // find nothing and each write a draft.
  const FileLock held = lock();
  if (const auto stored = load_locked(action_id)) {
    if (!stored->same_intent(intent)) throw Error("idempotency key is bound to a different action intent");
    return *stored;
  }
  const Timestamp created = now();
  const ActionReceipt draft{intent, action_id, created, created};
  save_locked(draft);
  return draft;
}

ActionReceipt ActionStore::load(std::string_view action_id) const {
  return existing(action_id, load_optional(action_id));
}

std::optional<ActionReceipt> ActionStore::load_optional(std::string_view action_id) const {
  validate_action_id(action_id);
  const FileLock held = lock();
  return load_locked(action_id);
}

ActionReceipt ActionStore::replace_draft_preview(std::string_view action_id, ActionParties parties,
                                                 ActionPreview preview) const {
  return transition(action_id, [&](ActionReceipt& receipt) {
    require_status(receipt, Draft);
    require_parties(receipt, parties);
    receipt.preview = std::move(preview);
  });
}

ActionReceipt ActionStore::mark_prepared(std::string_view action_id, ActionParties parties,
                                         std::chrono::seconds time_to_live) const {
  return transition(action_id, [&](ActionReceipt& receipt) {
    require_status(receipt, Draft);
    require_parties(receipt, parties);
    receipt.status = Prepared;
    // A lifetime of 0s becomes 1s and 3600s becomes 600s, while 300s is kept.
    receipt.expires_at = now() + std::clamp(time_to_live, 1s, 600s);
  });
}

ActionReceipt ActionStore::reset_prepared(std::string_view action_id, ActionParties parties) const {
  return transition(action_id, [&](ActionReceipt& receipt) {
    require_status(receipt, Prepared);
    require_parties(receipt, parties);
    receipt.status = Draft;
    // Nothing of the old lifetime remains; the next `mark_prepared` sets a new one.
    receipt.expires_at = receipt.created_at;
  });
}

ActionReceipt ActionStore::begin_commit(std::string_view action_id, ActionParties parties,
                                        std::vector<std::string> precommit_target_ids) const {
  // Needs no receipt, so it runs before the lock is taken.
  if (std::ranges::any_of(precommit_target_ids, is_blank))
    throw Error("precommit target IDs must not contain empty values");
  return transition(action_id, [&](ActionReceipt& receipt) {
    // This check makes the reservation exclusive: the first caller saves `Committing` under the
    // lock, and the next one finds that instead of `Prepared` and is refused.
    require_status(receipt, Prepared);
    // The throw skips the save, so an expired receipt stays `Prepared` on disk until
    // `reset_prepared` takes it back to `Draft`.
    if (now() > receipt.expires_at) throw Error("prepared action expired; run prepare-publish again");
    require_parties(receipt, parties);
    receipt.status = Committing;
    receipt.commit_started_at = now();
    // The baseline for `reconcile_committed`: an id listed here was on the site before the submit
    // and cannot be its work.
    receipt.precommit_target_ids = std::move(precommit_target_ids);
  });
}

ActionReceipt ActionStore::finish_commit(std::string_view action_id, bool committed) const {
  return transition(action_id, [&](ActionReceipt& receipt) {
    require_status(receipt, Committing);
    // A submit that was not seen becomes `CommitUnknown`, not `Draft`, since it may still have
    // gone through and must not be repeated.
    receipt.status = committed ? Committed : CommitUnknown;
    if (committed) receipt.committed_at = now();
  });
}

ActionReceipt ActionStore::reconcile_committed(std::string_view action_id, std::string_view target_id) const {
  require_non_blank(target_id, "reconciled_target_id");
  return transition(action_id, [&](ActionReceipt& receipt) {
    // `begin_commit` alone sets the ids, so their presence marks a reserved submit; an empty list
    // counts as present. `Committing`, `Committed` and `CommitUnknown` therefore pass this test,
    // while a second reconciliation is refused.
    if (!receipt.precommit_target_ids || receipt.status == Reconciled)
      throw Error("action is not eligible for reconciliation");
    // With "a" and "b" saved before the submit, "b" is refused and "c" is accepted.
    if (std::ranges::count(*receipt.precommit_target_ids, trim(target_id))) {
      throw Error("reconciliation target existed before the submit reservation");
    }
    receipt.status = Reconciled;
    receipt.reconciled_committed = true;
    receipt.reconciled_target_id = trim(target_id);
    // Keeps the time set by `finish_commit`, if there is one.
    receipt.committed_at = receipt.committed_at.value_or(now());
  });
}

Path ActionStore::evidence_dir(std::string_view action_id) const {
  // The id becomes part of a path, so it is checked before the folder is made.
  validate_action_id(action_id);
  return make_private_directory(root_ / "evidence" / action_id);
}

FileLock ActionStore::lock() const {
  // The folders must exist before the lock file can be created in the root.
  make_private_directory(make_private_directory(root_) / "receipts");
  const Path lock_file = root_ / "actions.lock";
  FileLock held(lock_file);
  fs::permissions(lock_file, fs::perms::owner_read | fs::perms::owner_write);
  // The lock lasts as long as the caller keeps the returned object.
  return held;
}

Path ActionStore::receipt_path(std::string_view action_id) const {
  return root_ / "receipts" / fmt::format("{}.json", action_id);
}

// Takes no lock itself, and neither does `save_locked`: the caller must already hold it.
std::optional<ActionReceipt> ActionStore::load_locked(std::string_view action_id) const {
  const auto text = read_file_if_exists(receipt_path(action_id));
  if (!text) return std::nullopt;
  ActionReceipt receipt = parse_action_receipt(*text);
  // Catches a receipt file that was copied or renamed to another action's name.
  if (receipt.action_id != action_id) throw Error("receipt action_id does not match its filename");
  return receipt;
}

void ActionStore::save_locked(const ActionReceipt& receipt) const {
  // Runs before the write, so an invalid receipt leaves the stored file as it was.
  receipt.validate();
  write_json_atomic(receipt_path(receipt.action_id), OrderedJson(receipt),
                    {.access = FileAccess::OwnerOnly, .durable = true});
}

ActionReceipt ActionStore::existing(std::string_view action_id, std::optional<ActionReceipt> receipt) const {
  // Reports a missing receipt with the same error code as a missing file.
  if (!receipt) throw SystemError(fmt::format("failed to read {}", receipt_path(action_id)), ENOENT);
  return std::move(*receipt);
}

ActionReceipt ActionStore::transition(std::string_view action_id,
                                      const std::function<void(ActionReceipt&)>& change) const {
  validate_action_id(action_id);
  const FileLock held = lock();
  ActionReceipt receipt = existing(action_id, load_locked(action_id));
  // Works on a copy in memory. If `change` throws, the save is skipped and the stored receipt
  // keeps its old content.
  change(receipt);
  save_locked(receipt);
  return receipt;
}

}  // namespace vemra
