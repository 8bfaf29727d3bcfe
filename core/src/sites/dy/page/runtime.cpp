#include "sites/dy/page/runtime.h"

#include "sites/dy/entities/addresses.h"

namespace vemra::dy {
namespace {

const std::string HOME_URL = douyin_home_url();

// A sign-in gate, a challenge or a wait that ran out: the named wait takes a gate only after its grace.
bool state_terminal(const Json& state) {
  return state_failure_reason(state).has_value();
}

}  // namespace

std::optional<std::string_view> state_failure_reason(const Json& state) {
  if (is_true_at(state, "challenge_required")) return "challenge_required";
  if (is_true_at(state, "login_required")) return "login_required";
  for (const std::string_view reason : {"search_navigation_timeout", "navigation_timeout"}) {
    if (text_at(state, "reason") == reason) return reason;
  }
  return std::nullopt;
}

Json refusal(std::string_view reason, const Json& state) {
  return {{"ok", false}, {"reason", reason}, {"state", state}};
}

const ShortVideoSite DOUYIN{
    .id = SITE_ID,
    .label = "Douyin",
    .home_url = HOME_URL,
    .is_site_url = is_douyin_url,
    .timing_reset_required = true,
    .is_terminal = state_terminal,
    .waiting_reason = "waiting_for_douyin",
    .interactive_poll = 1000ms,
};

}  // namespace vemra::dy
