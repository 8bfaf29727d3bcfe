/*
 * Brings a grid back into view after a post was opened from it. For a card of any grid, a fresh
 * address and page state are compared with those captured before the click, and the next way of
 * closing is tried only while that comparison fails. The search overlay gets a simpler close whose
 * outcome is not judged here. The comparison itself touches no page, so its answer depends on its
 * four arguments alone.
 */
#include "sites/instagram/overlays.h"

#include "async/sleep.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "util/error.h"
#include "util/failure.h"

namespace vemra::instagram {
namespace {

constexpr Duration SURFACE_WAIT = 8s;
// Each attempt to close is followed by one check, not by polling, so this pause is all the time
// that the page has to react.
constexpr Duration REACTION = 350ms;

struct Check {
  std::string url;
  Json state;
  bool restored = false;
};

bool positive_count(const Json& state) {
  return integer_at(state, "result_count").value_or(0) > 0;
}

// Throws instead of falling back to 0, which would send the click to the corner of the page.
double coordinate(const Json& target, std::string_view axis) {
  const auto value = number_at(target, axis);
  if (!value) throw Error("Instagram close target is missing {}", axis);
  return *value;
}

}  // namespace

void close_search_overlay(const SharedPage& page, const ToolContext& context) {
  const Json control = invoke_browser_tool(page, context, {SITE_ID, "closeOverlay"});
  if (is_ok(control)) {
    page->click(number_at(control, "x").value_or(0), number_at(control, "y").value_or(0));
  } else {
    page->press_key("Escape");
  }
  // The wait only gives the grid up to eight seconds to settle; its result is dropped.
  failure_of([&] { wait_for_browser_tool(*page, {SITE_ID, "searchState"}, SURFACE_WAIT); });
}

Json close_clicked_instagram_post(const PageSession& page, std::string_view shortcode, std::string_view source_url,
                                  const Json& source_state) {
  const auto check = [&] {
    Check now{url_if_readable(page), run_site_browser_tool(page, {SITE_ID, "pageState"})};
    now.restored = source_surface_restored(source_url, source_state, now.url, now.state);
    return now;
  };
  const auto restored = [](std::string_view strategy, const Check& now) {
    return Json{{"ok", true}, {"strategy", strategy}, {"url", now.url}, {"state", now.state}};
  };

  // Checked before any input, so that a grid already in view gets no Escape.
  if (const Check now = check(); now.restored) return restored("already_restored", now);
  page.press_key("Escape");
  sleep_for(REACTION);
  if (const Check now = check(); now.restored) return restored("escape", now);

  const Json target = run_site_browser_tool(page, {SITE_ID, "closePostTarget"});
  // The control is clicked only if its hit test landed on it and its dialog belongs to this post;
  // the dialog of another post is left alone.
  if (is_ok(target) && is_true_at(target, "hit_owned") && string_at(target, "shortcode") == shortcode) {
    const double x = coordinate(target, "x");
    const double y = coordinate(target, "y");
    page.click(x, y);
    sleep_for(REACTION);
    if (const Check now = check(); now.restored) return restored("close_button", now);
  }
  // On failure `state` holds the answer about this one post, not the page state that a success
  // carries.
  const Json open = run_site_browser_tool(page, {SITE_ID, "postOpenState", {{"shortcode", shortcode}}});
  return {{"ok", false},
          {"strategy", "close_failed"},
          {"source_url", source_url},
          {"url", url_if_readable(page)},
          {"state", open},
          {"reason", "originating_list_not_restored"}};
}

bool source_surface_restored(std::string_view source_url, const Json& source_state, std::string_view url,
                             const Json& state) {
  // The addresses must match character for character, so even an added query parameter counts as
  // not restored.
  if (source_url != url || gate_reason(state) || !is_ok(state) || is_true_at(state, "login_gate_present") ||
      !is_true_at(state, "hydrated") || !is_true_at(state, "content_available")) {
    return false;
  }
  const std::string& page_type = text_at(state, "page_type");
  if (text_at(source_state, "page_type") != page_type) return false;
  // A source without a search query sets no condition here.
  if (const std::string& query = text_at(source_state, "search_query");
      !query.empty() && text_at(state, "search_query") != query) {
    return false;
  }
  // A profile whose username was not captured before the click can't be proved to be the same one,
  // so it counts as not restored.
  if (page_type == "profile") {
    const std::string& username = text_at(source_state, "profile_username");
    if (username.empty() || text_at(state, "profile_username") != username) return false;
  }
  // A grid that had results must show some again: 12 before and 0 now fails. A profile that had 0
  // passes with 0, but a search page needs at least one result in either case.
  if (positive_count(source_state) || page_type == "search") return positive_count(state);
  return true;
}

}  // namespace vemra::instagram
