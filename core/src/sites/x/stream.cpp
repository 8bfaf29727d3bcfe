/*
 * Finds things in the X timeline that take scrolling or a resting pointer to show. A target
 * callable is asked again after each scroll until it succeeds, fails for some other reason or runs
 * out of time. Reading a hover card builds on that search, and dismissing one moves the pointer
 * elsewhere and then asks the page whether a card remains.
 */
#include "sites/x/stream.h"

#include "async/sleep.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "util/text.h"

namespace vemra::x {
namespace {

constexpr Duration SCROLL_SETTLE = 400ms;
constexpr Duration CARD_WAIT = 8s;

}  // namespace

Json reveal_stream_target(const PageSession& page, std::string_view callable, const Json& arguments,
                          double wait_seconds) {
  const Instant deadline =
      deadline_after(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(wait_seconds)));
  while (true) {
    const Json target = run_site_browser_tool(page, {SITE_ID, callable, arguments});
    const bool retry = is_one_of(text_at(target, "status"),
                                 {"post_not_found", "name_not_found", "name_not_visible", "reply_button_not_visible"});
    // The deadline is tested after a look, so the target is looked for at least once however short
    // the wait, and the last answer goes back unchanged.
    if (is_ok(target) || !retry || Clock::now() >= deadline) return target;
    try {
      run_site_browser_tool(page, {SITE_ID, "scrollResults", Json::object()});
    } catch (const std::exception&) {
      // The next look decides.
    }
    sleep_for(SCROLL_SETTLE);
  }
}

Json read_hover_card(const PageSession& page, std::string_view username, double wait_seconds) {
  const Json arguments = {{"username", username}};
  const Json name = reveal_stream_target(page, "streamNameTarget", arguments, wait_seconds);
  if (!is_ok(name)) return name;
  const auto point = point_of(name);
  if (!point) return failure_payload("name_obscured", {{"username", username}, {"target", name}});
  SitePage(SITE_ID, page).hover(*point);
  Json card = wait_for_browser_tool(page, {SITE_ID, "hoverCardState", arguments}, CARD_WAIT);
  // Set only after the pointer has moved, even if no card opened, so callers can tell when there
  // may be a card to dismiss.
  if (card.is_object()) card["moved"] = true;
  return card;
}

Json dismiss_hover_card(const PageSession& page) {
  const Json target = run_site_browser_tool(page, {SITE_ID, "hoverDismissTarget", nullptr});
  const auto point = point_of(target);
  if (!point) return target;
  SitePage(SITE_ID, page).hover(*point);
  return run_site_browser_tool(page, {SITE_ID, "hoverCardPresence", nullptr});
}

}  // namespace vemra::x
