/*
 * Makes one guarded click that switches a control on. The caller's first read is checked, a
 * receipt is opened under the toggle's idempotency key, the control is read again, the click is
 * reserved and made, and the page is then polled for its effect. The actor and receipt set at the
 * start of `perform` are what the later steps compare and write against, so the order matters.
 * Refusals raised on the way become the answer in `commit_toggle`.
 */
#include "sites/x/writes/toggle.h"

#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_tool.h"
#include "sites/x/addresses.h"
#include "util/error.h"

namespace vemra::x {
namespace {

constexpr std::chrono::seconds PREPARATION_LIFE = 300s;
constexpr Duration READ_BACK_INTERVAL = 500ms;

// The key is known only at run time, so it is added here and not in the literals. A value that is
// no object is returned unchanged.
Json with_identity(Json value, const Toggle& toggle) {
  if (value.is_object()) value[toggle.identity_key] = toggle.identity_value;
  return value;
}

// Describes a call that has made no click, hence the fixed count of 0; the refusals and the
// `already_present` answer build on it.
Json identity_payload(const Toggle& toggle, const Json& state) {
  return with_identity({{"url", toggle.target_url}, {"state", state}, {"submit_click_count", 0}}, toggle);
}

Json already_present(const Toggle& toggle, const Json& state) {
  Json answer = identity_payload(toggle, state);
  answer.update({{"ok", true}, {"status", "already_present"}});
  return answer;
}

std::string reason_of(const Json& target) {
  const std::string status = text_at(target, "status");
  return status.empty() ? "control_unavailable" : status;
}

// Serves one write. It keeps references to the page and the toggle, so both must outlive it;
// `commit_toggle` uses it as a temporary within one expression.
class ToggleWrite {
 public:
  ToggleWrite(const PageSession& page, const Toggle& toggle)
      : page_(page), toggle_(toggle), last_state_({{"ok", false}, {toggle.state_field, false}}) {}

  Json perform(const Json& first) {
    actor_ = text_at(first, "actor");
    // Both refusals come before the receipt is opened, so an unusable control or an unknown user
    // leaves nothing in the store.
    if (!is_true_at(first, "ok")) refuse_write(reason_of(first), identity_payload(toggle_, first));
    if (actor_.empty()) refuse_write("current_user_unknown", identity_payload(toggle_, first));
    receipt_ = open_action(store_, toggle_.idempotency_key,
                           {.platform = std::string(SITE_ID),
                            .action = toggle_.kind,
                            .target = {toggle_.target_id, toggle_.target_url},
                            .actor = {actor_, "@" + actor_},
                            .preview = {}});
    // Must come before the state check below: an earlier attempt is answered from its receipt,
    // even when the page already shows the write.
    if (receipt_.status != SocialActionStatus::Draft) return answer_again(first);
    if (is_true_at(first, toggle_.state_field)) return already_present(toggle_, first);
    return click(fresh_target());
  }

 private:
  Json read() const { return run_site_browser_tool(page_, {SITE_ID, toggle_.callable, toggle_.target_args}); }

  // The state alone is not enough: if the page now shows another target whose control is on, the
  // identity differs and this is false.
  bool in_place(const Json& state) const {
    return is_true_at(state, toggle_.state_field) && state.contains(toggle_.identity_key) &&
           state[toggle_.identity_key] == toggle_.identity_value;
  }

  // A click reserved before: it is never made again, and the page may show by now that it landed.
  Json answer_again(const Json& first) {
    // A reconciled receipt is no longer expected to be unsettled, so the test further down is made
    // on the new one and adds the reason only if doubt remains.
    if (is_unsettled(receipt_) && is_true_at(first, toggle_.state_field))
      receipt_ = store_.reconcile_committed(receipt_.action_id, toggle_.target_id);
    Json answer = *recorded_answer(receipt_);
    if (is_unsettled(receipt_))
      answer["reason"] = "a click attempt was already reserved; reconcile instead of retrying";
    answer["url"] = toggle_.target_url;
    answer["submit_click_count"] = 0;
    return with_identity(std::move(answer), toggle_);
  }

  // The first read is older than the opening of the receipt, so the account and the target are
  // compared once more before a click is reserved.
  Json fresh_target() const {
    Json fresh = read();
    const bool same = text_at(fresh, "actor") == actor_ && fresh.contains(toggle_.identity_key) &&
                      fresh[toggle_.identity_key] == toggle_.identity_value;
    if (!same) refuse_write("actor_or_target_changed_before_click", identity_payload(toggle_, fresh));
    return fresh;
  }

  Json click(const Json& fresh) {
    if (is_true_at(fresh, toggle_.state_field)) return already_present(toggle_, fresh);
    const auto point = point_of(fresh);
    const bool owned = point && fresh[toggle_.identity_key] == toggle_.identity_value;
    if (!owned) refuse_write(reason_of(fresh), identity_payload(toggle_, fresh));

    const ActionParties parties{actor_, toggle_.target_id};
    // The same `parties` go to the preparation and the submission, and the preparation has to be
    // stored first.
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    const SubmitOutcome outcome = submit_once(store_, receipt_.action_id,
                                              {.parties = parties,
                                               .click = [&] { SitePage(SITE_ID, page_).click(*point); },
                                               .observe = [&] { return read_back(); }});
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer");
    // `last_state_` is read only after `submit_once` has run the read-back; without any read it
    // still holds the constructor's "off" state.
    answer.update({{"url", toggle_.target_url}, {"state", last_state_}});
    return with_identity(std::move(answer), toggle_);
  }

  // Reads the control again until it shows the write, the signed-in account changes, or the wait is over.
  SubmitEffect read_back() {
    const bool seen =
        poll_until(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(toggle_.wait_seconds)),
                   READ_BACK_INTERVAL, [&] {
                     Json state = read();
                     // Saved before the account check, so the state that ends the wait by a throw
                     // is kept too.
                     last_state_ = state;
                     if (text_at(state, "actor") != actor_) throw Error("signed-in actor changed after click");
                     return in_place(state);
                   });
    // An empty effect says only that the write was not seen in time, not that the click failed.
    if (!seen) return {};
    return {.seen = true, .created_id = toggle_.target_id};
  }

  const PageSession& page_;
  const Toggle& toggle_;
  const ActionStore store_ = ActionStore::open_default();
  std::string actor_;
  ActionReceipt receipt_;
  // Until the first read after the click.
  Json last_state_;
};

}  // namespace

Json commit_toggle(const PageSession& page, const Toggle& toggle, const Json& first_target) {
  return result_or_refusal([&] { return ToggleWrite(page, toggle).perform(first_target); });
}

}  // namespace vemra::x
