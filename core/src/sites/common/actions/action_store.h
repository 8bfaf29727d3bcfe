#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "sites/common/actions/receipt.h"

namespace vemra {

// Who is about to act on what, as the page shows it now. It must still be what the receipt says.
struct ActionParties {
  std::string_view actor_id;
  std::string_view target_id;
};

// The only code that creates or changes receipts, one private file each:
//
//   draft <-> prepared -> committing -> committed or commit_unknown -> reconciled
//
// Nothing leads back from "committing". Every operation holds one lock against all threads and processes, and what it
// wrote is on the disk when it returns. A refusal changes nothing.
class ActionStore {
 public:
  explicit ActionStore(Path root) : root_(std::move(root)) {}
  // "actions" in the application home.
  static ActionStore open_default();

  static std::string action_id_for(std::string_view idempotency_key);

  // A new draft, or the key's stored receipt whatever its status. A key that is bound to another intent is refused.
  ActionReceipt create_draft(std::string_view idempotency_key, ActionIntent intent) const;
  ActionReceipt load(std::string_view action_id) const;
  // Empty only when there is no such file.
  std::optional<ActionReceipt> load_optional(std::string_view action_id) const;

  ActionReceipt replace_draft_preview(std::string_view action_id, ActionParties parties, ActionPreview preview) const;
  // For between a second and ten minutes.
  ActionReceipt mark_prepared(std::string_view action_id, ActionParties parties,
                              std::chrono::seconds time_to_live) const;
  ActionReceipt reset_prepared(std::string_view action_id, ActionParties parties) const;
  // The reservation that must come before the click. Of any number of callers, one gets it.
  ActionReceipt begin_commit(std::string_view action_id, ActionParties parties,
                             std::vector<std::string> precommit_target_ids) const;
  ActionReceipt finish_commit(std::string_view action_id, bool committed) const;
  // `target_id` names what the submit created.
  ActionReceipt reconcile_committed(std::string_view action_id, std::string_view target_id) const;

  // A private folder for the action's screenshots and staged media. It exists on return.
  Path evidence_dir(std::string_view action_id) const;

 private:
  FileLock lock() const;
  Path receipt_path(std::string_view action_id) const;
  std::optional<ActionReceipt> load_locked(std::string_view action_id) const;
  void save_locked(const ActionReceipt& receipt) const;
  ActionReceipt existing(std::string_view action_id, std::optional<ActionReceipt> receipt) const;
  ActionReceipt transition(std::string_view action_id, const std::function<void(ActionReceipt&)>& change) const;

  Path root_;
};

}  // namespace vemra
