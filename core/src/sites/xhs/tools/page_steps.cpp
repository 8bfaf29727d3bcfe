/*
 * Works on the page that the tab already shows: reports its state, extracts search cards or a
 * profile, and applies or resets the search filters. Each tool makes its own runtime from the
 * call's page, so the steps share only the page and the history.
 */
#include "async/sleep.h"
#include "sites/common/arguments.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/cards.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/filters.h"
#include "sites/xhs/page/profile.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {
namespace {

constexpr Duration FILTER_SETTLE = 1s;

// The page state is checked first, so a page of another kind gives `not_profile_page` with its
// address and is not read as a profile.
Json extract_profile(const XhsPageRuntime& runtime, const GridScrolling& scrolling) {
  const Json state = runtime.detect_state();
  if (text_at(state, "state") == "profile_page") return read_profile(runtime, scrolling).to_value();
  return diagnosed(runtime, {{"ok", false},
                             {"reason", "not_profile_page"},
                             {"error", "Current Xiaohongshu page is not a profile page: " + text_at(state, "url")}});
}

}  // namespace

Json page_state_tool(const XhsCall& call) {
  return XhsPageRuntime(call.page).detect_state();
}

Json extract_search_cards_tool(const XhsCall& call) {
  Json cards = extract_search_cards(XhsPageRuntime(call.page));
  call.history.annotate_cards(cards);
  return cards;
}

Json apply_search_filters_tool(const XhsCall& call) {
  if (!call.input.contains("filters")) throw Error("missing filters");
  return apply_search_filters(XhsPageRuntime(call.page), call.input["filters"], FILTER_SETTLE);
}

Json reset_search_filters_tool(const XhsCall& call) {
  const XhsPageRuntime runtime(call.page);
  runtime.ensure_xhs();
  const Json opened = open_search_filter_panel(runtime, FILTER_SETTLE);
  if (!is_ok(opened)) {
    close_search_filter_panel(runtime);
    return diagnosed(runtime, opened);
  }

  const Json panel = canonical_filter_state(opened);
  const Json& reset = member(panel, "reset");
  if (!reset.is_null()) runtime.click(reset);
  // The panel is closed whether or not the reset control was found, and a missing control is
  // reported only afterwards, so that the early return does not skip the closing.
  close_search_filter_panel(runtime, panel);
  if (reset.is_null())
    return diagnosed(runtime, {{"ok", false}, {"error", "filter_reset_not_found"}, {"filters", panel}});
  // The wait follows the click and the closing, so the caller's next step starts a second later,
  // when the page has had time to change.
  sleep_for(FILTER_SETTLE);
  return {{"ok", true}, {"reset", true}};
}

Json extract_profile_tool(const XhsCall& call) {
  const XhsPageRuntime runtime(call.page);
  // Cards and reads of the grid have separate bounds, 20 and 6 when the input gives none.
  const GridScrolling scrolling{.max_cards = get_count(call.input, "max_notes", 20),
                                .max_reads = get_count(call.input, "scroll_rounds", 6),
                                .pause = 800ms};
  return result_or_failure(runtime, {{"reason", "extract_profile_failed"}},
                           [&] { return extract_profile(runtime, scrolling); });
}

}  // namespace vemra::xhs
