/*
 * Guards a write on a site so that one action is submitted no more than once, and shapes the
 * answers about it. `open_action` gives the receipt to work on, `submit_once` reserves it, clicks,
 * observes and settles it, and `replay_from_receipt` answers a repeat without a click. Before the
 * reservation a write can end through `refuse_write`, which `result_or_refusal` turns into a
 * failure answer. After it, failures are collected in the outcome, because the submit may already
 * have taken effect.
 */
#include "sites/common/actions/guarded_write.h"

#include <algorithm>

#include "sites/common/results.h"
#include "util/error.h"
#include "util/failure.h"

namespace vemra {
namespace {

using enum SocialActionStatus;

struct WriteRefused : Error {
  WriteRefused(std::string_view reason, Json details) : Error(std::string(reason)), details(std::move(details)) {}

  Json details;
};

ActionReceipt settle(const ActionStore& store, std::string_view action_id, const SubmitEffect& effect) {
  try {
    // A known id takes precedence over `seen` and goes straight from `Committing` to `Reconciled`.
    // Without one the receipt becomes `Committed` or `CommitUnknown`.
    return effect.created_id ? store.reconcile_committed(action_id, *effect.created_id)
                             : store.finish_commit(action_id, effect.seen);
  } catch (const std::exception&) {
    // Another caller may have found the submit's work on the site first.
    if (ActionReceipt stored = store.load(action_id); stored.status == Reconciled) return stored;
    throw;
  }
}

}  // namespace

ActionReceipt open_action(const ActionStore& store, std::string_view idempotency_key, ActionIntent intent) {
  const ActionReceipt receipt = store.create_draft(idempotency_key, std::move(intent));
  // A `Prepared` receipt was left by an attempt that stopped before its reservation, hence before
  // its click. It goes back to `Draft`, the status from which `mark_prepared` can start again.
  if (receipt.status != Prepared) return receipt;
  return store.reset_prepared(receipt.action_id, {receipt.actor.id, receipt.target.id});
}

bool is_unsettled(const ActionReceipt& receipt) {
  return receipt.status == Committing || receipt.status == CommitUnknown;
}

std::optional<Json> recorded_answer(const ActionReceipt& receipt) {
  // Before the reservation there is no submit to report, so the caller gets no answer.
  if (receipt.status == Draft || receipt.status == Prepared) return std::nullopt;
  Json answer = {{"action_id", receipt.action_id}, {"receipt", receipt}};
  if (is_unsettled(receipt)) {
    // `Committing` is reported as `CommitUnknown` too: from outside, an interrupted submit and an
    // unconfirmed one look the same.
    answer["status"] = to_string(CommitUnknown);
    return failure_payload("a submit attempt was already reserved; reconcile instead of retrying", std::move(answer));
  }
  answer.update({{"ok", true}, {"status", to_string(receipt.status)}, {"idempotent_replay", true}});
  return answer;
}

Json replay_from_receipt(const ActionStore& store, ActionReceipt& receipt, const std::vector<std::string>& ids_now) {
  if (is_unsettled(receipt)) {
    // With "a" saved before the submit and "a" and "b" on the page now, "b" is taken as its result
    // and the receipt becomes `Reconciled`. The caller's receipt is updated as well.
    if (const auto id = first_new_id(ids_now, receipt.precommit_target_ids.value_or(std::vector<std::string>()))) {
      receipt = store.reconcile_committed(receipt.action_id, *id);
    }
  }
  // `value()` throws for a `Draft` or `Prepared` receipt, so callers must pass only one whose
  // submit was reserved.
  Json answer = recorded_answer(receipt).value();
  answer["submit_click_count"] = 0;
  return answer;
}

std::vector<std::string> ids_of(const Json& reading) {
  std::vector<std::string> ids;
  for (const Json& id : array_at(reading, "ids")) {
    if (id.is_string()) ids.push_back(id);
  }
  return ids;
}

std::optional<std::string> first_new_id(const std::vector<std::string>& ids,
                                        const std::vector<std::string>& earlier_ids) {
  for (const std::string& id : ids) {
    // The order of `ids` decides: from "a", "b", "c" with "a" known earlier, the answer is "b".
    if (std::ranges::find(earlier_ids, id) == earlier_ids.end()) return id;
  }
  return std::nullopt;
}

std::string_view SubmitOutcome::status() const {
  return to_string(committed ? Committed : CommitUnknown);
}

Json submit_report(const SubmitOutcome& outcome, std::string_view action_id, std::string_view interaction) {
  // `submit_click_count` is 1 even beside a `dispatch_error`, since the click was attempted.
  return {{"ok", outcome.committed},
          {"status", outcome.status()},
          {"action_id", action_id},
          {"interaction", interaction},
          {"platform_api_called", false},
          {"submit_click_count", 1},
          {"dispatch_error", outcome.dispatch_error},
          {"reconcile_error", outcome.observation_error},
          {"receipt_error", outcome.receipt_error},
          {"receipt", outcome.receipt}};
}

// A refused reservation throws out of this function before anything is clicked. From the click on,
// failures are recorded in the outcome instead.
SubmitOutcome submit_once(const ActionStore& store, std::string_view action_id, const GuardedSubmit& submit) {
  // Reserved before the click: after a crash the receipt says "maybe sent", so nothing is sent twice.
  store.begin_commit(action_id, submit.parties, submit.existing_ids);

  SubmitOutcome outcome;
  SubmitEffect effect;
  outcome.dispatch_error = failure_of(submit.click);
  // After a failed click the page is observed only if the caller asked for that.
  if (!outcome.dispatch_error || submit.observes_after_failed_click) {
    outcome.observation_error = failure_of([&] { effect = submit.observe(); });
  }
  // Runs even when the click or the observation failed, so that the receipt can leave
  // `Committing`. `effect` then still has its initial value.
  outcome.receipt_error = failure_of([&] { outcome.receipt = settle(store, action_id, effect); });
  // If settling failed there is no receipt, and the outcome counts as not committed.
  outcome.committed = outcome.receipt && !is_unsettled(*outcome.receipt);
  return outcome;
}

void refuse_write(std::string_view reason, Json details) {
  throw WriteRefused(reason, std::move(details));
}

Json result_or_refusal(const std::function<Json()>& write) {
  try {
    return write();
  } catch (WriteRefused& refusal) {
    // A refusal comes before the submit, so the count is zero. The exception is caught by
    // non-const reference so that its details can be extended and moved out.
    refusal.details["submit_click_count"] = 0;
    return failure_payload(refusal.message(), std::move(refusal.details));
  }
}

}  // namespace vemra
