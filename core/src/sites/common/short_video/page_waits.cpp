/*
 * Polls a tab until its page script reports a state that settles the question, or until the
 * deadline. Each round of the named wait reads the state, then the address, and lets the state
 * count only once the navigation has committed on the site. The interactive wait goes through
 * `detect_state` and needs no navigation record. Both turn a failed read into a state of their own
 * and go on, unless the connection to the tab has closed.
 */
#include "sites/common/short_video/page_waits.h"

#include <cmath>

#include "async/sleep.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration SIGN_IN_GRACE = 3s;
constexpr Duration NAMED_POLL = 400ms;
constexpr Duration FAILED_READ_PAUSE = 200ms;
constexpr double MIN_WAIT_SECONDS = 0.5;
constexpr double MAX_WAIT_SECONDS = 330;

bool identity_matches(const ShortVideoSite& site, const Json& state, const NamedState& named) {
  const std::string& identity = text_at(state, named.identity_key);
  if (named.expected.empty()) return !identity.empty();
  return site.identity_ignores_case ? equals_ignoring_ascii_case(identity, named.expected) : identity == named.expected;
}

// Whether a committed page on the site settles the wait.
// A sign-in window comes first, even over a page that shows what was asked for: the window may still go, and the
// caller refuses a state that has one.
bool settles(const ShortVideoSite& site, const Json& state, const NamedState& named, SignInGrace& grace) {
  // While a gate shows, nothing below is tested, so a matching identity cannot end the wait before
  // the grace has run out.
  if (is_true_at(state, "login_required")) return grace.expired(true);
  if (is_ok(state) && identity_matches(site, state, named)) return true;
  if (is_true_at(state, "unavailable") &&
      (!site.unavailable_once_loaded || text_at(state, "ready_state") == "complete"))
    return true;
  if (site.is_terminal(state)) return true;
  // A reading without a gate restarts the grace: a gate seen for two seconds, gone for one reading
  // and back again has to last three more.
  grace.expired(false);
  return false;
}

[[noreturn]] void fail_closed(std::string_view context) {
  // A bare `throw` passes on the exception being handled, so this may be called only from inside a
  // catch block.
  if (context.empty()) throw;
  throw Error::wrap(std::string(context));
}

Json observed(std::string_view reason, const NamedState& named, std::string_view url, const Json& state) {
  return {{"ok", false},
          {"reason", reason},
          {"expected_identity", named.expected},
          {"observed_url", url},
          {"observed_state", state}};
}

}  // namespace

Duration bounded_duration(double seconds, double min, double max) {
  // `clamp` would let NaN through, hence the test before it. With limits of 0.5 and 330, 0.1 gives
  // 0.5 and 1000 gives 330, but an infinity of either sign gives 330.
  const double bounded = std::isfinite(seconds) ? std::clamp(seconds, min, max) : max;
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(bounded));
}

bool SignInGrace::expired(bool login_required) {
  if (!login_required) {
    since_.reset();
    return false;
  }
  // Only the first reading of a gate sets the start. With instant reads every 400 ms, the eighth
  // reading comes at 2.8 s and still waits; the ninth, at 3.2 s, expires.
  if (!since_) since_ = Clock::now();
  return Clock::now() - *since_ >= SIGN_IN_GRACE;
}

bool shows_loaded_error_page(const SitePage& page, std::string_view url) {
  if (!url.starts_with("chrome-error://")) return false;
  try {
    return text_at(page.page().page_info(), "readyState") == "complete";
  } catch (const std::exception&) {
    return false;
  }
}

std::string failure_message(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const Error*>(&failure)) return std::string(error->message());
  return failure.what();
}

Json wait_for_named_state(const SitePage& page, const ShortVideoSite& site, const PendingNavigation& navigation,
                          const NamedState& named, double timeout_seconds) {
  const Instant deadline = deadline_after(bounded_duration(timeout_seconds, MIN_WAIT_SECONDS, MAX_WAIT_SECONDS));
  Json state = Json::object();
  SignInGrace grace;
  // The deadline is tested only between rounds, so a wait may outlast it by the reads and pauses
  // of one round.
  while (Clock::now() < deadline) {
    try {
      state = page.expect_object(named.callable);
    } catch (const std::exception& failure) {
      if (page.page().transport_closed()) fail_closed(site.named_wait_closed_context);
      sleep_for(FAILED_READ_PAUSE);
      // This replaces the last good reading, so a timeout right after a failed read reports the
      // failure and not the older state. The pause above adds to the poll below, 600 ms in all.
      state = {{"ok", false}, {"reason", "page_transition_in_progress"}, {"error", failure_message(failure)}};
    }
    const std::string url = url_if_readable(page.page());
    const bool committed = navigation_committed(navigation, url);
    // Tested apart from `settles`, which runs only for an address of the site.
    if (committed && site.browser_error_page_fails && shows_loaded_error_page(page, url))
      return observed("navigation_failed", named, url, state);
    if (committed && site.is_site_url(url) && settles(site, state, named, grace)) return state;
    sleep_for(NAMED_POLL);
  }
  return observed("navigation_timeout", named, url_if_readable(page.page()), state);
}

Json wait_until_interactive(const SitePage& page, const ShortVideoSite& site, double timeout_seconds) {
  const Instant deadline = deadline_after(bounded_duration(timeout_seconds, MIN_WAIT_SECONDS, MAX_WAIT_SECONDS));
  Json state = {{"ok", false}, {"blank_or_throttled", true}, {"reason", site.waiting_reason}};
  while (Clock::now() < deadline) {
    try {
      // A tab off the site makes this throw, so it counts as a failed reading and is polled again;
      // this wait never sends the tab home.
      state = detect_state(page, site);
    } catch (const std::exception& failure) {
      if (page.page().transport_closed()) fail_closed(site.interactive_wait_closed_context);
      state = {{"ok", false},
               {"blank_or_throttled", true},
               {"reason", "detect_state_failed"},
               {"error", failure_message(failure)},
               {"url", url_if_readable(page.page())}};
    }
    // Only an exact false ends the wait here; a null or true keeps it polling.
    if (site.is_terminal(state) || member(state, "blank_or_throttled") == Json(false)) return state;
    sleep_for(site.interactive_poll);
  }
  return state;
}

}  // namespace vemra
