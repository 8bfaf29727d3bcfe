/*
 * Opens the result page for a query and polls until the tab really shows that query, a gate or a
 * failure, then gathers the video cards. Each poll pairs the script's state with the tab's
 * address, since either may still belong to the page before. Failures of the wait are returned as
 * states with a `reason`, so the same check that finds gates turns them into the final refusal.
 */
#include "sites/tiktok/page/search.h"

#include "async/sleep.h"
#include "sites/common/short_video/rounds.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/entities/records.h"
#include "sites/tiktok/page/runtime.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::tiktok {
namespace {

constexpr size_t MAX_QUERY_CHARS = 512;
constexpr size_t MAX_CARDS = 100;
constexpr Duration POLL = 400ms;
constexpr Duration FAILED_READ_PAUSE = 200ms;
constexpr Duration CARD_PAUSE = 1100ms;

// This stands in for a page state: `state_failure_reason` finds its `reason`, and the last state
// the page gave is kept one level down.
Json timed_out(std::string_view reason, std::string_view query, std::string_view url, const Json& state) {
  return {{"ok", false}, {"reason", reason}, {"query", query}, {"observed_url", url}, {"observed_state", state}};
}

// A script call may fail while the page is being replaced, so a failure becomes a state that is
// not ok and the caller polls again. Only a closed transport is thrown, as no later poll could
// succeed.
Json read_search_state(const SitePage& page, std::string_view query) {
  try {
    return page.expect_object("searchState", {{"query", query}});
  } catch (const std::exception& failure) {
    if (page.page().transport_closed()) throw Error::wrap("TikTok CDP transport closed during search navigation");
    sleep_for(FAILED_READ_PAUSE);
    return {{"ok", false}, {"reason", "search_transition_in_progress"}, {"error", failure_message(failure)}};
  }
}

// The page state that decides the search: the query's results, a gate, or a failure of the page.
Json wait_for_search_transition(const SitePage& page, const PendingNavigation& navigation, std::string_view query,
                                double wait_seconds) {
  const Instant deadline = deadline_after(bounded_duration(std::max(wait_seconds, 20.0), 0.5, 330));
  Json last = Json::object();
  SignInGrace grace;
  while (Clock::now() < deadline) {
    Json state = read_search_state(page, query);
    last = state;
    const std::string url = url_if_readable(page.page());
    // Until the navigation has committed, the tab may still show the former page, whose gate or
    // results say nothing about this search.
    if (!navigation_committed(navigation, url)) {
      sleep_for(POLL);
      continue;
    }
    if (shows_loaded_error_page(page, url)) return timed_out("navigation_failed", query, url, state);
    if (is_tiktok_url(url)) {
      // A sign-in window over the results may still go: they are taken only once it has.
      if (is_true_at(state, "login_required")) {
        // The sign-in window ends the search only when its grace has run out; before that, the
        // round is skipped without looking at the results.
        if (grace.expired(true)) return state;
        sleep_for(POLL);
        continue;
      }
      // A sign-in gate was dealt with above, so this ends the wait at once for a challenge or the
      // site's search error.
      if (state_terminal(state)) return state;
      grace.expired(false);
    }
    // The address can change before the results are drawn, so both it and the state must agree
    // with the query.
    if (tiktok_search_matches(url, query) && search_transition_ok(state, query)) return state;
    sleep_for(POLL);
  }
  return timed_out("search_navigation_timeout", query, url_if_readable(page.page()), last);
}

const ListRounds CARD_ROUNDS{.list_callable = "videoCards",
                             .shape = &VIDEO_CARD,
                             .advance_callable = "scrollFeed",
                             .advance_arguments = {{"nudge_up", false}},
                             .pause = CARD_PAUSE};

// Carries `count` and `cards` like a success does, so a caller can read them without looking at
// `ok` first.
Json refused(std::string_view query, std::string_view reason, const Json& state) {
  return {{"ok", false},    {"query", query}, {"reason", reason},
          {"state", state}, {"count", 0},     {"cards", Json::array()}};
}

}  // namespace

// Any one sign of the query is enough, and the title is compared in lower case, so "CATS videos"
// shows the query "cats". With 0 cards the answer hangs on `has_no_results`: a page that has
// neither is still loading, and one that is blank or throttled fails even if it counts cards.
bool search_transition_ok(const Json& state, std::string_view query) {
  bool shown = bool_at(state, "query_visible").value_or(false);
  if (const auto title = string_at(state, "title"); title && contains(to_lower(*title), to_lower(query))) shown = true;
  if (const auto url = string_at(state, "url"); url && tiktok_search_matches(*url, query)) shown = true;
  if (!shown || is_true_at(state, "blank_or_throttled")) return false;
  if (unsigned_at(state, "card_count").value_or(0) > 0) return true;
  return bool_at(state, "has_no_results").value_or(false);
}

// The query is trimmed and checked before the tab is moved, so a bad one throws and leaves the
// page as it was. The limit counts characters, not bytes.
Json search_videos(const SitePage& page, std::string_view raw_query, double wait_seconds, size_t wanted) {
  const std::string query(trim(raw_query));
  if (query.empty()) throw Error("query is required");
  if (count_chars(query) > MAX_QUERY_CHARS) throw Error("query must contain at most {} characters", MAX_QUERY_CHARS);
  const PendingNavigation navigation = navigate_to(page, TIKTOK, tiktok_search_url(query));
  const Json state = wait_for_search_transition(page, navigation, query, wait_seconds);
  if (const auto reason = state_failure_reason(state)) return refused(query, *reason, state);
  if (!search_transition_ok(state, query)) return refused(query, "search_results_unavailable", state);
  const Json::array_t cards = gather_cards(page, CARD_ROUNDS, std::clamp<size_t>(wanted, 1, MAX_CARDS));
  return {{"ok", true}, {"query", query}, {"url", page.current_url()}, {"count", cards.size()}, {"cards", cards}};
}

}  // namespace vemra::tiktok
