/*
 * Runs one search from a ready tab to a list of cards. It first gets onto the site and stops at a
 * gate or a blank page, then submits the query, and scrolls the feed only if the submission
 * succeeded. Submitting tries up to three ways in turn, and the same polling wait judges each by
 * what the page script reports. Steps return their outcome as JSON with `ok`, while script calls
 * that fail outside the polling wait throw.
 */
#include "sites/dy/page/search.h"

#include "async/sleep.h"
#include "sites/common/short_video/rounds.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/entities/records.h"
#include "sites/dy/page/runtime.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::dy {
namespace {

// A floor, not a default: a request for 5 seconds still waits up to 20, both for the page to
// become usable and for each way of submitting.
constexpr double MIN_TRANSITION_SECONDS = 20;
constexpr Duration INPUT_PAUSE = 150ms;
constexpr Duration FAILED_READ_PAUSE = 200ms;
constexpr Duration STATE_POLL = 400ms;
constexpr Duration SCROLL_DOWN_PAUSE = 1200ms;
constexpr Duration NUDGE_UP_PAUSE = 700ms;
// Fully loaded readings in a row without the search in the address: the site ignored the search address.
constexpr int REJECTION_STREAK = 10;
constexpr int STALE_PASSES = 3;
constexpr std::string_view NO_TRANSITION = "Search did not transition to a Douyin result page";

// Without a '#', find gives npos and the whole address is kept.
std::string_view before_fragment(std::string_view url) {
  return url.substr(0, url.find('#'));
}

Json observed(std::string_view reason, std::string_view query, const SitePage& page, const Json& state) {
  return {{"ok", false},
          {"reason", reason},
          {"query", query},
          {"observed_url", url_if_readable(page.page())},
          {"observed_state", state}};
}

// Reads the search state every 400 ms until it shows the query's results, a gate, or a page that ignored the search.
// `left` is the address before a navigation, fragment aside: a page still showing it is the old page, whose results are
// not the query's even when its address holds the query, as "猫咪" holds "猫".
Json wait_for_search_transition(const SitePage& page, std::string_view query, double timeout_seconds,
                                std::optional<std::string> left = std::nullopt) {
  // The limit holds for a single call, so a search that goes through several ways of submitting
  // can take several times as long.
  const Instant deadline = deadline_after(bounded_duration(timeout_seconds, 0.5, 330));
  Json state = Json::object();
  int streak = 0;
  while (Clock::now() < deadline) {
    try {
      state = page.expect_object("searchState", {{"query", query}});
    } catch (const std::exception& failure) {
      // Reads can fail while one document gives way to the next, so a failure is recorded as a
      // state and polling goes on. With the connection closed no later read could succeed, so the
      // exception is passed on.
      if (page.page().transport_closed()) throw;
      sleep_for(FAILED_READ_PAUSE);
      state = {{"ok", false}, {"reason", "search_transition_in_progress"}, {"error", failure_message(failure)}};
    }
    // Only success depends on having left the old address; a gate ends the wait on either page.
    const bool committed = !left || before_fragment(url_if_readable(page.page())) != *left;
    if ((committed && search_transition_ok(state)) || state_failure_reason(state)) return state;
    const bool ignored = text_at(state, "ready_state") == "complete" && !is_true_at(state, "blank_or_throttled") &&
                         !is_true_at(state, "query_in_url");
    // The readings must be consecutive: ten of them span nine pauses of 400 ms, so about 3.6 s
    // plus the reads. A failed read has no `ready_state` and sets the count back to zero.
    streak = ignored ? streak + 1 : 0;
    if (streak >= REJECTION_STREAK) return observed("search_navigation_rejected", query, page, state);
    sleep_for(STATE_POLL);
  }
  return observed("search_navigation_timeout", query, page, state);
}

// A missing coordinate becomes 0, which the button step below takes as "no button".
double coordinate(const Json& point, std::string_view axis) {
  return number_at(point, axis).value_or(0);
}

Json outcome(std::string_view strategy, bool ok, const Json& state) {
  return {{"ok", ok}, {"strategy", strategy}, {"state", state}};
}

Json with_url(Json result, const SitePage& page) {
  result["url"] = page.page().current_url();
  return result;
}

Json failed_step(std::string_view strategy, const Json& reply) {
  Json result = outcome(strategy, false, reply);
  result["error"] = text_at(reply, "error");
  return result;
}

std::string manual_submit_error(const Json& state) {
  if (is_true_at(state, "challenge_required")) return "challenge_required";
  if (is_true_at(state, "login_required")) return "login_required";
  if (is_true_at(state, "blank_or_throttled")) return "blank_or_throttled";
  return std::string(NO_TRANSITION);
}

Json submit_search(const SitePage& page, std::string_view query, double wait_seconds) {
  const double limit = std::max(wait_seconds, MIN_TRANSITION_SECONDS);
  const std::string address = douyin_search_url(query);
  // Must be read before navigating, as the wait compares later addresses with it.
  const std::string before = std::string(before_fragment(url_if_readable(page.page())));
  page.page().navigate_via_location(address);
  // When the tab already shows this very search, its address will not change, and demanding a
  // change would use up the whole limit. The condition is therefore dropped.
  const auto left = before == before_fragment(address) ? std::nullopt : std::optional(before);
  const Json direct = wait_for_search_transition(page, query, limit, left);
  if (search_transition_ok(direct)) return with_url(outcome("direct_search_url", true, direct), page);
  // A timeout counts as a failure reason too, so it ends the search here like a gate. The header's
  // box is tried only after "search_navigation_rejected", when the page loaded fully but its
  // address lacked the query.
  if (state_failure_reason(direct)) {
    Json result = outcome("direct_search_url", false, direct);
    result["error"] = direct.contains("reason") && direct["reason"].is_string() ? direct["reason"].get<std::string>()
                                                                                : "search_navigation_failed";
    return with_url(std::move(result), page);
  }

  const Json located = page.expect_object("searchInput");
  if (!is_ok(located)) return failed_step("search_input_unavailable", located);
  if (const Json& input = member(located, "input"); !input.is_null()) {
    page.page().click(coordinate(input, "x"), coordinate(input, "y"));
    sleep_for(INPUT_PAUSE);
  }
  bool typed = false;
  if (is_ok(page.expect_object("selectSearchInput"))) {
    page.page().type_chars(query);
    sleep_for(INPUT_PAUSE);
    // Typed keys can be lost or altered by the page, so the box is read back. Only a match counts
    // as typed; otherwise the script sets the value directly.
    typed = trim(text_at(page.expect_object("searchInput"), "value")) == trim(query);
  }
  if (!typed) {
    const Json written = page.expect_object("setSearchInput", {{"query", query}});
    if (!is_ok(written)) return failed_step("set_search_input_failed", written);
  }
  page.page().press_key("Enter");
  // No old address is passed: the rejected attempt has just shown ten readings without the query
  // in the address, so results left on the page cannot pass for this query's.
  const Json after_enter = wait_for_search_transition(page, query, limit);
  if (search_transition_ok(after_enter)) {
    return with_url(outcome(typed ? "input_type_enter" : "input_set_value_enter", true, after_enter), page);
  }

  // Located afresh, since the layout may have moved since the box was first found.
  const Json relocated = page.expect_object("searchInput");
  const Json& submit = member(relocated, "submit");
  if (coordinate(submit, "x") > 0 && coordinate(submit, "y") > 0) {
    page.page().click(coordinate(submit, "x"), coordinate(submit, "y"));
    const Json after_click = wait_for_search_transition(page, query, limit);
    if (search_transition_ok(after_click)) return with_url(outcome("search_button_click", true, after_click), page);
  }
  Json result = outcome("manual_submit_failed", false, after_enter);
  result["error"] = manual_submit_error(after_enter);
  return with_url(std::move(result), page);
}

// The feed's cards: a scroll down, and when it brings nothing, a small move up, until four passes in a row brought
// nothing.
Json::array_t collect_video_cards(const SitePage& page, size_t limit) {
  UniqueRecords cards;
  const auto add_batch = [&] {
    for (Json& card : read_video_cards(page.expect_array("videoCards", {{"limit", limit}}))) {
      // The key is copied out before the card is moved from, as it may point into the card.
      const std::string key(trim(card_key(card)));
      cards.add(std::move(card), key);
    }
  };
  add_batch();
  // Passes that bring nothing take 1.2 s and 0.7 s of pauses, so four in a row cost 7.6 s plus the
  // reads before the feed counts as finished.
  for (int stale = 0; stale <= STALE_PASSES && cards.size() < limit;) {
    const size_t before = cards.size();
    page.expect_object("scrollFeed", {{"nudge_up", false}});
    sleep_for(SCROLL_DOWN_PAUSE);
    add_batch();
    if (cards.size() != before) {
      stale = 0;
      continue;
    }
    page.expect_object("scrollFeed", {{"nudge_up", true}});
    sleep_for(NUDGE_UP_PAUSE);
    add_batch();
    // `before` dates from ahead of the downward scroll, so a card that appears only after the
    // nudge also resets the count.
    stale = cards.size() == before ? stale + 1 : 0;
  }
  // The last batch can overshoot the limit, and the surplus is cut here.
  return std::move(cards).take(limit);
}

Json stopped_early(std::string_view query, std::string_view reason, const Json& state) {
  return {{"ok", false},    {"query", query}, {"reason", reason},
          {"state", state}, {"count", 0},     {"cards", Json::array()}};
}

}  // namespace

bool search_transition_ok(const Json& state) {
  if (is_true_at(state, "blank_or_throttled") || !is_true_at(state, "query_in_url")) return false;
  // Zero cards alone proves nothing, as the feed may still be loading: with `card_count` 0 the
  // state passes only if `has_no_results` is true.
  if (const auto cards = as_unsigned(member(state, "card_count")); cards && *cards > 0) return true;
  return member(state, "has_no_results").is_boolean() && is_true_at(state, "has_no_results");
}

Json search_videos(const SitePage& page, const SearchRequest& request) {
  const std::string query(trim(request.query));
  if (query.empty()) throw Error("query is required");
  ensure_on_site(page, DOUYIN, true);
  const Json ready = wait_until_interactive(page, DOUYIN, std::max(request.wait_seconds, MIN_TRANSITION_SECONDS));
  if (const auto reason = state_failure_reason(ready)) return stopped_early(query, *reason, ready);
  if (is_true_at(ready, "blank_or_throttled")) return stopped_early(query, "blank_or_throttled", ready);

  const Json submit = submit_search(page, query, request.wait_seconds);
  const bool ok = is_true_at(submit, "ok");
  // A search without results is still `ok`. It goes through the empty passes and returns a count
  // of 0 with an empty reason.
  const Json::array_t cards = ok ? collect_video_cards(page, request.num) : Json::array_t{};
  const std::string url = page.page().current_url();
  std::string reason;
  if (!ok)
    reason = submit.contains("error") && submit["error"].is_string() ? submit["error"].get<std::string>()
                                                                     : "search_submit_failed";
  return {{"ok", ok},       {"query", query},  {"submit", submit}, {"url", url}, {"count", cards.size()},
          {"cards", cards}, {"reason", reason}};
}

}  // namespace vemra::dy
