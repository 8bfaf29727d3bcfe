/*
 * Decides whether a receipt or an intent is well formed, whether a repeated call means the same
 * write, and which id a key gets. A receipt's check goes through its id, its intent, its two times
 * and then its evidence, and the first fault throws, so later faults stay unreported. The
 * functions keep no state and correct nothing.
 */
#include "sites/common/actions/receipt.h"

#include <algorithm>

#include "net/url.h"
#include "util/digest.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

// The library's == takes 1 and 1.0 for equal, so a float must meet a float. Equal containers are
// walked again for the same reason: [1] == [1.0] holds, and only the step down to the numbers
// tells them apart. The first == has already settled that both sides have the same size.
bool same_json(const Json& left, const Json& right) {
  if (left != right || left.is_number_float() != right.is_number_float()) return false;
  return !left.is_structured() || std::equal(left.begin(), left.end(), right.begin(), same_json);
}

void validate_evidence(const ActionReceipt& receipt) {
  using enum SocialActionStatus;
  const SocialActionStatus status = receipt.status;
  const bool reserved = status != Draft && status != Prepared;
  const bool reconciled = status == Reconciled;
  // Each optional field must be there exactly when the status calls for it: Committing has the
  // start time and the earlier ids but no committed_at, and Reconciled has all five. An empty
  // optional differs from false and from "", so the last two tests only bite on a stored value.
  const bool consistent = receipt.commit_started_at.has_value() == reserved &&
                          receipt.precommit_target_ids.has_value() == reserved &&
                          receipt.committed_at.has_value() == (status == Committed || reconciled) &&
                          receipt.reconciled_committed.has_value() == reconciled &&
                          receipt.reconciled_target_id.has_value() == reconciled &&
                          receipt.reconciled_committed != false && receipt.reconciled_target_id != "";
  if (consistent) return;
  if (!reserved) throw Error("uncommitted action contains terminal evidence");
  if (reconciled) throw Error("reconciled action must contain positive commit evidence");
  throw Error("{} action contains inconsistent evidence", to_string(status));
}

}  // namespace

void ActionReceipt::validate() const {
  validate_action_id(action_id);
  validate_intent(*this);
  if (expires_at < created_at) throw Error("action receipt expires before it was created");
  validate_evidence(*this);
}

bool ActionReceipt::same_intent(const ActionIntent& intent) const {
  // The actor's display name and the exact spelling of the URL count too, while the id, the times
  // and the status do not.
  return platform == intent.platform && action == intent.action && target == intent.target && actor == intent.actor &&
         preview.text == intent.preview.text && same_json(preview.evidence, intent.preview.evidence);
}

void validate_intent(const ActionIntent& intent) {
  require_non_blank(intent.platform, "platform");
  require_non_blank(intent.target.id, "target.id");
  require_non_blank(intent.target.url, "target.url");
  require_non_blank(intent.actor.id, "actor.id");
  // Trimmed for this check only; the intent keeps the URL as it was given.
  if (Url::parse(trim(intent.target.url)).scheme() != "https") throw Error("target.url must be an absolute HTTPS URL");
  if (intent.action != SocialActionKind::Like && intent.action != SocialActionKind::Follow) {
    require_non_blank(intent.preview.text.value_or(""), "preview.text");
  }
}

void require_non_blank(std::string_view text, std::string_view name) {
  if (is_blank(text)) throw Error("{} must not be empty", name);
}

std::string stable_action_id(std::string_view key) {
  // The prefix and the NUL are part of every id, so changing either gives a known key a different
  // id.
  return sha256_hex(fmt::format("vemra-social-action-v1{}{}", '\0', key));
}

void validate_action_id(std::string_view action_id) {
  // Stripping the leading digits must leave nothing. The length needs its own test, since 63
  // digits would strip to nothing as well.
  if (action_id.size() != 64 || !trim_start(action_id, "0123456789abcdef").empty()) throw Error("invalid action_id");
}

}  // namespace vemra
