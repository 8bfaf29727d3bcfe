// How every write in the user's name is made: check the page, reserve the submit on the disk, click once, and record
// what was seen. Whatever fails, and wherever the process dies, a reserved submit is never clicked again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sites/common/actions/action_store.h"

namespace vemra {

// The key's receipt, or a new one. A preparation that an earlier call left behind counts as a draft again.
ActionReceipt open_action(const ActionStore& store, std::string_view idempotency_key, ActionIntent intent);

// Whether the submit is reserved and nobody has seen what became of it.
bool is_unsettled(const ActionReceipt& receipt);
// The answer to a repeated call, from a receipt whose submit is reserved already: a replay of the success, or
// "commit_unknown". It has `ok`, `status`, `action_id` and `receipt`. Empty while the submit is still to be made.
std::optional<Json> recorded_answer(const ActionReceipt& receipt);
// The answer to a repeated call from its receipt, with no click: `recorded_answer`, after settling an unsettled
// submit for the first of `ids_now` that the page did not show before it. The receipt must be past its preparation.
Json replay_from_receipt(const ActionStore& store, ActionReceipt& receipt, const std::vector<std::string>& ids_now);
// The texts among the `ids` of a page script's reading, in order: what the page shows of the write's kind, as
// `replay_from_receipt` and `first_new_id` take them.
std::vector<std::string> ids_of(const Json& reading);
// The first of `ids` that is not among `earlier_ids`.
std::optional<std::string> first_new_id(const std::vector<std::string>& ids,
                                        const std::vector<std::string>& earlier_ids);

// What the page showed after the click.
struct SubmitEffect {
  bool seen = false;
  // Of what the submit created, if the page tells. It settles the action for good.
  std::optional<std::string> created_id;
};

struct GuardedSubmit {
  // As the page shows them now.
  ActionParties parties;
  // What exists already, and so cannot be this submit's work.
  std::vector<std::string> existing_ids;
  std::function<void()> click;
  std::function<SubmitEffect()> observe;
  // A click that reports a failure may have landed all the same.
  bool observes_after_failed_click = true;
};

struct SubmitOutcome {
  // Seen on the page, and recorded.
  bool committed = false;
  std::optional<std::string> dispatch_error;
  std::optional<std::string> observation_error;
  std::optional<std::string> receipt_error;
  // Empty after a `receipt_error`.
  std::optional<ActionReceipt> receipt;

  // "committed" or "commit_unknown"
  std::string_view status() const;
};

// Submits a prepared action. It throws only when the reservation is refused, and then nothing was clicked. A
// cancellation after the reservation leaves the action unsettled.
SubmitOutcome submit_once(const ActionStore& store, std::string_view action_id, const GuardedSubmit& submit);

// What every answer after the one submit holds: `ok`, `status`, `action_id`, `interaction` (how the page was driven),
// `submit_click_count` 1, the three errors and the receipt.
Json submit_report(const SubmitOutcome& outcome, std::string_view action_id, std::string_view interaction);

// Ends a write before its submit, from any depth of the work that `result_or_refusal` runs.
[[noreturn]] void refuse_write(std::string_view reason, Json details);
// What `write` gives, or the details of its refusal with `ok` false, `reason` and a `submit_click_count` of 0.
Json result_or_refusal(const std::function<Json()>& write);

}  // namespace vemra
