// The page session's navigation and load waits.
#include "async/sleep.h"
#include "cdp/page/page_session.h"
#include "cdp/page/script_text.h"
#include "embedded/page_scripts.h"
#include "util/error.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr Duration SHORTEST_WAIT = 100ms;
constexpr Duration LOAD_POLL_INTERVAL = 250ms;

// An evaluation fails when its document is replaced, which is just what a navigation does.
Json evaluate_while_navigating(const PageSession& page, std::string_view script) {
  try {
    // This evaluation is a recorded one, so an attached recorder gets its look at every poll.
    return page.evaluate_json(script);
  } catch (const Error& failure) {
    log_debug("no answer from a navigating page: {}", failure.what());
    // Null equals none of the ready states, so `wait_for_ready_state` simply polls again.
    return nullptr;
  }
}

bool wait_for_ready_state(const PageSession& page, std::string_view script, LoadState state, Duration limit) {
  return poll_until(std::max(limit, SHORTEST_WAIT), LOAD_POLL_INTERVAL, [&] {
    const Json ready_state = evaluate_while_navigating(page, script);
    // "complete" satisfies both states, as a fast page may pass "interactive" between two polls.
    // "interactive" is not enough for `Load`.
    return ready_state == "complete" || (ready_state == "interactive" && state == LoadState::DomContentLoaded);
  });
}

}  // namespace

void PageSession::navigate(std::string_view url, Duration timeout) const {
  navigate_with_referrer(url, std::nullopt, timeout);
}

void PageSession::navigate_with_referrer(std::string_view url, const std::optional<std::string>& referrer,
                                         Duration timeout) const {
  BrowserAction action = BrowserAction::begin(url);
  // Getting the session here lets the recorder see the old page before it is left. A time-out of 0
  // is raised to 100 ms.
  javascript_session().navigate(url, referrer, std::max(timeout, SHORTEST_WAIT));
  // The wait has the whole time-out again: with 15 seconds for each part, the call may take about
  // 30. Failing here or above leaves the action unfinished.
  if (!wait_for_load_state(LoadState::DomContentLoaded, timeout)) {
    throw Error("navigation to {} did not become DOM-ready after {}s", url, to_seconds(timeout));
  }
  action.finish();
}

void PageSession::navigate_via_location(std::string_view url) const {
  BrowserAction action = BrowserAction::begin(url);
  evaluate_while_navigating(*this, script_call(embedded::PAGE_SCRIPTS.at("view.js"), "assignLocation", {url}));
  // The result is dropped, since the ready state may still be the old document's and so proves no
  // arrival.
  wait_for_load_state(LoadState::DomContentLoaded);
  action.finish();
}

bool PageSession::wait_for_load_state(LoadState state, Duration limit) const {
  return wait_for_ready_state(*this, "document.readyState", state, limit);
}

// The script's 'loading' is not an accepted state, so about:blank is polled until the limit and
// then gives false.
bool PageSession::wait_for_first_document(Duration limit) const {
  // Until its first navigation commits, a new tab may answer from its initial empty document, which is complete.
  return wait_for_ready_state(*this, "location.href === 'about:blank' ? 'loading' : document.readyState",
                              LoadState::DomContentLoaded, limit);
}

}  // namespace vemra
