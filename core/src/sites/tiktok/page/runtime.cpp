/*
 * Decides what a page state means for this site and fills the row that the shared short-video
 * steps work from. `state_terminal` goes into that row, while the readers call
 * `state_failure_reason` after a wait and turn its answer into a refusal.
 */
#include "sites/tiktok/page/runtime.h"

#include "sites/tiktok/entities/addresses.h"
#include "util/text.h"

namespace vemra::tiktok {

bool state_terminal(const Json& state) {
  return is_true_at(state, "login_required") || is_true_at(state, "challenge_required") ||
         text_at(state, "reason") == "search_unavailable";
}

// The challenge is tested first, so a state with both flags set reports the challenge. The view
// returned points at a literal and outlives the state.
std::optional<std::string_view> state_failure_reason(const Json& state) {
  if (is_true_at(state, "challenge_required")) return "challenge_required";
  if (is_true_at(state, "login_required")) return "login_required";
  for (const std::string_view reason :
       {"navigation_failed", "navigation_timeout", "search_unavailable", "search_navigation_timeout"}) {
    if (text_at(state, "reason") == reason) return reason;
  }
  return std::nullopt;
}

Json refusal(std::string_view reason, const Json& state) {
  return {{"ok", false}, {"reason", reason}, {"state", state}};
}

namespace {

// Must stay above TIKTOK: objects of one file are initialised in the order of their definitions,
// and the row reads this one.
const std::string HOME_URL = tiktok_home_url();

}  // namespace

const ShortVideoSite TIKTOK{
    .id = SITE_ID,
    .label = "TikTok",
    .home_url = HOME_URL,
    .is_site_url = is_tiktok_url,
    .identity_ignores_case = true,
    .unavailable_once_loaded = true,
    .browser_error_page_fails = true,
    .is_terminal = state_terminal,
    .waiting_reason = "waiting_for_tiktok",
    .interactive_poll = 500ms,
    .named_wait_closed_context = "TikTok CDP transport closed during page navigation",
    .interactive_wait_closed_context = "TikTok CDP transport closed while waiting for page",
};

}  // namespace vemra::tiktok
