/*
 * Submits a query by trying one route after another, stopping at the first whose page state passes
 * search_transition_ok. Each route ends in await_results, which overwrites state_; the next route,
 * the blocker checks and the report then read that same field, so a route must be awaited before
 * its outcome is built. A verification or rate-limit page keeps the run from going on to direct
 * navigation. The answer is JSON that names the strategy which ended the run, and most failures
 * also pass through diagnosed.
 */
#include "sites/xhs/page/search_submit.h"

#include "async/sleep.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/diagnostics.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration INPUT_PAUSE = 150ms;
// A floor for the caller's wait: 3s becomes 12s, while 20s stays 20s.
constexpr Duration LEAST_TRANSITION_WAIT = 12s;
constexpr Duration TRANSITION_POLL = 150ms;

// Both sides of a keyword comparison go through this, so "Red  Shoes" with two spaces equals "red
// shoes".
std::string normalize_keyword(std::string_view text) {
  return to_lower(collapse_whitespace(text));
}

// This route ends a wait early but is not a success, so the run goes on to direct navigation.
bool on_ai_search_route(const Json& state) {
  return contains(text_at(state, "url"), "/search_result_ai");
}

// One attempt to get a query submitted. `state_` is what the page showed when the last strategy ended.
class Submission {
 public:
  // The query is kept as a view, so the caller's text must outlive this object. submit_search
  // builds and runs it in one expression, which keeps to that.
  Submission(const XhsPageRuntime& runtime, std::string_view query, Duration wait)
      : runtime_(runtime), query_(query), wait_(std::max(wait, LEAST_TRANSITION_WAIT)) {}

  Json run() {
    Json box = runtime_.expect_object("searchInput");
    if (!is_ok(box)) {
      box["strategy"] = "search_input_unavailable";
      return diagnosed(runtime_, std::move(box));
    }
    // Typed keys come first. The script sets the value only if the field, read back, does not hold
    // the query.
    const bool typed = type_query(member(box, "input"));
    if (!typed) {
      const Json written = runtime_.expect_object("setSearchInput", Json{{"query", query_}});
      if (!is_ok(written)) return query_refused(written);
    }
    if (press_enter()) return outcome(typed ? "click_input_type_enter" : "click_input_set_value_enter");
    if (click_submit_button()) return outcome("click_refreshed_search_button");
    // Asked only after both manual routes, and before navigation, so that a blocked page is
    // reported and not loaded again.
    if (search_blocker_reason(state_)) return blocked();
    return navigate_to_results();
  }

 private:
  // Selecting the field's content first lets the typed characters replace an older query. False
  // means that the selection failed or the field reads back differently, which the caller answers
  // with its fallback.
  bool type_query(const Json& input_point) const {
    if (input_point.is_object()) {
      runtime_.click(input_point);
      sleep_for(INPUT_PAUSE);
    }
    if (!is_ok(runtime_.expect_object("selectSearchInput"))) return false;
    runtime_.page().type_chars(query_);
    sleep_for(INPUT_PAUSE);
    const Json state = runtime_.expect_object("searchState");
    return normalize_keyword(text_at(state, "input_keyword")) == normalize_keyword(query_);
  }

  bool press_enter() {
    sleep_for(INPUT_PAUSE);
    runtime_.page().press_key("Enter");
    return await_results();
  }

  // The button is looked for anew, since it is there only once the composer has text.
  bool click_submit_button() {
    // If Enter led to the AI route, the button is passed over and the results' own address is
    // tried next.
    if (on_ai_search_route(state_)) return false;
    const Json button = member(runtime_.expect_object("searchInput"), "submit");
    // A missing coordinate is not greater than zero, so an absent button is refused along with one
    // at the origin.
    if (!(number_at(button, "x") > 0 && number_at(button, "y") > 0)) return false;
    runtime_.click(button);
    return await_results();
  }

  Json navigate_to_results() {
    // A copy, because await_results replaces state_ below and the report needs the state from
    // before the navigation as well.
    const Json manual_state = state_;
    if (is_true_at(state_, "login_required")) return all_failed(manual_state, {{"skipped", "login_required"}});
    try {
      runtime_.page().navigate(xhs_search_result_url(query_));
    } catch (const std::exception& failure) {
      // state_ has not been read again here, so the report shows the manual state in both places.
      return all_failed(manual_state, {{"error", failure.what()}});
    }
    if (await_results()) {
      return outcome("direct_search_result_navigation",
                     {{"recovered_from", "manual_submit_failed"}, {"manual_state", manual_state}});
    }
    if (search_blocker_reason(state_)) return blocked({{"manual_state", manual_state}});
    return all_failed(manual_state, {{"url", runtime_.current_url()}, {"state", state_}});
  }

  // The wait ends on a blocker, on results or on the AI route, whichever comes first, or when the
  // time is up. Only results give true, so a false return says nothing about the cause; callers
  // look in state_ for that.
  bool await_results() {
    state_ = runtime_.read_until("searchState", wait_, TRANSITION_POLL, [&](const Json& state) {
      return search_blocker_reason(state) || search_transition_ok(state, query_) || on_ai_search_route(state);
    });
    return search_transition_ok(state_, query_);
  }

  // The four keys set here replace any of the same name in `details`, and other keys survive. `ok`
  // is worked out from state_ again, so it cannot disagree with the state reported beside it.
  Json outcome(std::string_view strategy, Json details = Json::object()) const {
    details.update({{"ok", search_transition_ok(state_, query_)},
                    {"strategy", strategy},
                    {"state", state_},
                    {"url", runtime_.current_url()}});
    return details;
  }

  Json blocked(Json details = Json::object()) const {
    details["reason"] = search_blocker_reason(state_);
    return outcome("search_blocked", std::move(details));
  }

  Json query_refused(const Json& written) const {
    const std::string error = string_at(written, "error").value_or("Search input did not accept the requested keyword");
    return diagnosed(runtime_,
                     {{"ok", false}, {"strategy", "set_search_input_failed"}, {"state", written}, {"error", error}});
  }

  // `navigation` tells how the last route ended: skipped, failed with an error, or finished on a
  // page without valid results. The error text comes from the newest state, so a login prompt that
  // appeared only after navigating is still named.
  Json all_failed(const Json& manual_state, Json navigation) const {
    navigation["ok"] = false;
    const char* error = is_true_at(state_, "login_required")
                            ? "login_required"
                            : "Search did not transition to a valid Xiaohongshu result page";
    const Json details = {{"manual_state", manual_state}, {"direct_navigation", navigation}, {"error", error}};
    return diagnosed(runtime_, outcome("all_search_submit_strategies_failed", details));
  }

  const XhsPageRuntime& runtime_;
  const std::string_view query_;
  const Duration wait_;
  Json state_;
};

}  // namespace

Json submit_search(const XhsPageRuntime& runtime, std::string_view query, Duration wait) {
  return Submission(runtime, query, wait).run();
}

bool search_transition_ok(const Json& state, std::string_view query) {
  if (search_blocker_reason(state) || text_at(state, "page_state") != "search_results") return false;
  const std::string wanted = normalize_keyword(query);
  for (const char* key : {"input_keyword", "url_keyword"}) {
    const std::string shown = normalize_keyword(text_at(state, key));
    // A keyword that the page leaves blank is no contradiction, but a filled one must match. For
    // "boots", a page with an empty input and "shoes" in its address is still showing another
    // search.
    if (!wanted.empty() && !shown.empty() && shown != wanted) return false;
  }
  // Three cards are enough even while more are loading. With none, the page must say that there
  // are no results and must not be loading, or an unfinished list would pass for an empty one.
  return integer_at(state, "card_count") > 0 || (!is_true_at(state, "loading") && is_true_at(state, "has_no_results"));
}

// If both flags are set, security_verification is the one reported.
std::optional<std::string> search_blocker_reason(const Json& state) {
  for (const char* blocker : {"security_verification", "rate_limited"}) {
    if (is_true_at(state, blocker)) return blocker;
  }
  return std::nullopt;
}

}  // namespace vemra::xhs
