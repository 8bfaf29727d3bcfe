/*
 * Follows an account on X, either from its profile page or from the hover card of its name in the
 * current timeline. Both ways first check that the right page or card is showing, then ask the
 * page for a follow target and pass it with a Toggle to commit_toggle, which carries out the
 * write. The hover way also moves the pointer off the card at the end. Failures before
 * commit_toggle report a submit click count of 0.
 */
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/stream.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"
#include "sites/x/writes/toggle.h"

namespace vemra::x {
namespace {

// The key joins actor and username: actor ann and username bob give x:follow:ann:bob, whichever of
// the two ways found the button.
Toggle follow_of(std::string_view username, std::string_view actor, std::string_view callable, double wait) {
  return {.kind = SocialActionKind::Follow,
          .idempotency_key = fmt::format("x:follow:{}:{}", actor, username),
          .target_id = std::string(username),
          .target_url = x_url(fmt::format("/{}", username)),
          .callable = std::string(callable),
          .identity_key = "username",
          .identity_value = std::string(username),
          .state_field = "following",
          .wait_seconds = wait,
          .target_args = {{"username", username}}};
}

Json from_profile_page(const PageSession& page, const std::string& text, const std::string& username, double wait) {
  const std::string url = x_url("/" + username);
  navigate_https(page, url);
  const Json detail = wait_for_browser_tool(page, {SITE_ID, "profileDetail", nullptr}, seconds(wait));
  const auto refused = [&](std::string_view reason) {
    return failure_payload(reason, {{"profile", text}, {"url", url}, {"detail", detail}, {"submit_click_count", 0}});
  };
  if (const auto gate = gate_reason(detail)) return refused(*gate);
  if (!is_ok(detail) || text_at(detail, "username") != username) {
    const std::string status = text_at(detail, "status");
    // An ok read of another username is wrong_profile; a failed read keeps its own status, or
    // becomes profile_unavailable when it has none.
    return refused(is_ok(detail) ? "wrong_profile" : status.empty() ? "profile_unavailable" : status);
  }
  const Json target = run_site_browser_tool(page, {SITE_ID, "followTarget", {{"username", username}}});
  return commit_toggle(page, follow_of(username, text_at(target, "actor"), "followTarget", wait), target);
}

// From the card that a name in the current timeline opens; the card is closed again whatever the outcome.
Json from_hover_card(const PageSession& page, const std::string& username, double wait) {
  const Json card = read_hover_card(page, username, wait);
  if (!is_ok(card)) {
    // Without `moved` the pointer never went to the name, as when scrolling did not find it, so
    // there is nothing to dismiss.
    if (is_true_at(card, "moved")) {
      try {
        dismiss_hover_card(page);
      } catch (const std::exception&) {
        // The card's own failure is what the model reads.
      }
    }
    const std::string status = text_at(card, "status");
    return failure_payload(status.empty() ? "hover_card_not_found" : status,
                           {{"username", username}, {"card", card}, {"submit_click_count", 0}});
  }
  const Json target = run_site_browser_tool(page, {SITE_ID, "hoverFollowTarget", {{"username", username}}});
  // The actor is part of the idempotency key, so the card's actor stands in when the target names
  // none.
  const std::string actor = text_at(target, "actor").empty() ? text_at(card, "actor") : text_at(target, "actor");
  Json result = commit_toggle(page, follow_of(username, actor, "hoverFollowTarget", wait), target);
  // A failure to close the card fails the call; the receipt keeps the click, so nothing is clicked again.
  const bool dismissed = is_ok(dismiss_hover_card(page));
  result["dismissed"] = dismissed;
  result["hover"] = true;
  // Only `ok` and `reason` are overwritten; everything else commit_toggle reported stays in the
  // result.
  if (!dismissed) result.update({{"ok", false}, {"reason", "hover_card_still_open"}});
  return result;
}

}  // namespace

Json follow_tool(const SharedPage& shared, const Json& input, const ToolContext&) {
  const std::string text = required_string(input, "profile");
  const std::string username = parse_x_profile(text).first;
  const double wait = wait_seconds_of(input);
  // Only the JSON boolean true picks the hover card; a missing value, the number 1 or the string
  // "true" goes to the profile page.
  const bool hover = input.contains("hover") && input["hover"] == true;
  return hover ? from_hover_card(*shared, username, wait) : from_profile_page(*shared, text, username, wait);
}

}  // namespace vemra::x
