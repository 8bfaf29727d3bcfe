// The writes that switch something on, a like or a follow: one trusted click on a control that the page script has
// just proven to be the target's own, under a receipt that keeps it from ever being clicked twice.
#pragma once

#include <string>

#include "cdp/page/page_session.h"
#include "sites/common/actions/receipt.h"
#include "util/json.h"

namespace vemra::x {

struct Toggle {
  SocialActionKind kind = SocialActionKind::Like;
  std::string idempotency_key;
  std::string target_id;
  // The receipt's, and every answer's `url`.
  std::string target_url;
  // The target callable that locates the control.
  std::string callable;
  // The field that names the target in the callable's answer, and its value.
  std::string identity_key;
  std::string identity_value;
  // The field that is true once the write is in place.
  std::string state_field;
  double wait_seconds = 30;
  Json target_args;
};

// `first_target` is the callable's answer just before the call. Throws only when the store or the page script fails
// before the click; from the reservation on, every failure is in the answer.
Json commit_toggle(const PageSession& page, const Toggle& toggle, const Json& first_target);

}  // namespace vemra::x
