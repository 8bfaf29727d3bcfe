/*
 * Sets the filters of a search by clicking in the page's filter panel. The selections are checked
 * and completed before the tab is touched; then the panel is opened by hovering, read, clicked
 * where an option is not yet active, read again and closed. Raw panel readings go through
 * canonical_filter_state, which gives groups the keys that the lookups need. Failures on the page
 * are returned as objects after the panel is closed, while bad selections throw.
 */
#include "sites/xhs/page/filters.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/xhs/page/diagnostics.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration PAUSE_BEFORE_OPENING = 1s;
constexpr Duration PANEL_POLL = 120ms;
constexpr Duration PAUSE_AFTER_MOVE = 120ms;
constexpr Duration PAUSE_AFTER_CLOSING = 180ms;
// Caps the pause after a change, however long the caller is willing to wait.
constexpr Duration LONGEST_SETTLING = 4s;
constexpr double PARKED_POINTER = 20;
constexpr std::string_view SCROLL_TO_TOP =
    "window.scrollTo({ left: 0, top: 0, behavior: 'instant' }); return { ok: true, y: scrollY };";

// The first item whose member has that text, or null.
Json find_by(const Json::array_t& items, std::string_view key, std::string_view text) {
  const auto found = std::ranges::find_if(items, [&](const Json& item) { return text_at(item, key) == text; });
  return found == items.end() ? Json() : *found;
}

std::string selected_option(const Json& selections, const FilterGroup& group) {
  // A group the caller leaves out is set to its first option, so filters left over from an earlier
  // search do not stay on. This needs each group to have at least one option.
  if (!selections.contains(group.key)) return std::string(group.options.front());
  const auto option = non_blank_at(selections, group.key);
  // A group that is named but blank or not a text is an error, not a request for the default.
  if (!option) throw Error("filter option must be a non-empty string: {}", group.key);
  if (std::ranges::count(group.options, *option) == 0)
    throw Error("unsupported filter option for {}: {}", group.key, *option);
  return *option;
}

std::string active_label(const Json& group) {
  for (const Json& option : array_at(group, "options")) {
    if (is_true_at(option, "active")) return text_at(option, "label");
  }
  return "";
}

Json give_up(const XhsPageRuntime& runtime, Json failure, const Json& panel = {}) {
  // Closing comes before diagnosing, which may take a screenshot that an open panel would cover.
  close_search_filter_panel(runtime, panel);
  return diagnosed(runtime, std::move(failure));
}

}  // namespace

std::vector<FilterTarget> normalize_search_filter_targets(const Json& selections) {
  if (!selections.is_object()) throw Error("filters must be object");
  if (selections.empty()) throw Error("filters must include at least one selection");
  // Unknown groups have to be looked for here, because the loop below asks only for the known ones
  // and would silently pass over a misspelt key.
  for (const auto& [key, option] : selections.items()) {
    if (std::ranges::count(XHS_SEARCH_FILTERS, key, &FilterGroup::key) == 0)
      throw Error("unsupported filter group: {}", key);
  }
  std::vector<FilterTarget> targets;
  // The targets follow the order of the table, not that of the caller's object, and there is one
  // for each known group.
  for (const FilterGroup& group : XHS_SEARCH_FILTERS)
    targets.push_back({group.key, selected_option(selections, group)});
  return targets;
}

Json apply_search_filters(const XhsPageRuntime& runtime, const Json& selections, Duration wait) {
  const auto targets = normalize_search_filter_targets(selections);
  runtime.ensure_xhs();
  sleep_for(PAUSE_BEFORE_OPENING);
  const Json before = canonical_filter_state(open_search_filter_panel(runtime, wait));
  if (!is_ok(before)) return give_up(runtime, before);

  bool changed = false;
  for (const auto& [key, label] : targets) {
    const Json option = search_filter_option(before, key, label);
    if (option.is_null()) {
      const Json failure = {
          {"ok", false}, {"error", "filter_option_not_found"}, {"group", key}, {"label", label}, {"filters", before}};
      return give_up(runtime, failure, before);
    }
    // Options that are already active are left alone. If that holds for all of them, `changed`
    // stays false and the settling pause is skipped too.
    if (is_true_at(option, "active")) continue;
    runtime.click(option);
    changed = true;
  }

  // Read again while the panel is still open, because `before` shows the options as they were
  // prior to the clicks.
  const Json after = canonical_filter_state(runtime.expect_object("searchFilters"));
  if (!is_ok(after)) return give_up(runtime, after);
  close_search_filter_panel(runtime, after);
  if (changed) sleep_for(std::min(wait, LONGEST_SETTLING));
  return {{"ok", true}, {"changed", changed}, {"filters", after}};
}

Json open_search_filter_panel(const XhsPageRuntime& runtime, Duration wait) {
  // A panel that is already open is used as it is, without moving the pointer.
  if (Json panel = runtime.expect_object("searchFilters"); is_ok(panel)) return panel;
  Json trigger = runtime.expect_object("searchFilterTrigger");
  // Scrolled above the viewport, the trigger is found but cannot be hovered.
  if (!is_ok(trigger) || number_at(trigger, "y") < 0) {
    runtime.page().evaluate_action(SCROLL_TO_TOP);
    sleep_for(PAUSE_AFTER_MOVE);
    // Located again because scrolling has moved it. If it is still not found, the failed reading
    // is returned in place of a panel, and the caller's is_ok test catches it.
    trigger = runtime.expect_object("searchFilterTrigger");
    if (!is_ok(trigger)) return trigger;
  }
  runtime.hover(trigger);
  // A wait of 0 still polls for 200 ms, and one of 10 s is cut to 3 s.
  return runtime.read_until("searchFilters", std::clamp<Duration>(wait, 200ms, 3s), PANEL_POLL, is_ok);
}

void close_search_filter_panel(const XhsPageRuntime& runtime, const Json& panel) {
  if (const Json& control = member(panel, "close"); !control.is_null()) {
    runtime.click(control);
    sleep_for(PAUSE_AFTER_CLOSING);
  } else {
    // Without a close control the panel is left by taking the pointer, whose hovering opened it,
    // to a spot near the top left corner.
    runtime.page().mouse_move(PARKED_POINTER, PARKED_POINTER);
    sleep_for(PAUSE_AFTER_MOVE);
  }
}

Json canonical_filter_state(Json panel) {
  // A failure has no groups and passes through unchanged, so callers can test the outcome with
  // is_ok.
  if (!member(panel, "groups").is_array()) return panel;
  Json::array_t groups;
  for (const FilterGroup& known : XHS_SEARCH_FILTERS) {
    // The page knows a group by its title and the caller by its key, and the table links the two.
    // Groups that the table lacks are dropped, and those that the page lacks are skipped, to
    // surface later as "filter_option_not_found".
    Json group = find_by(array_at(panel, "groups"), "title", known.label);
    if (group.is_null()) continue;
    group.update({{"key", known.key}, {"active", active_label(group)}});
    groups.push_back(std::move(group));
  }
  panel["groups"] = std::move(groups);
  return panel;
}

// `state` must have come through canonical_filter_state, which adds the `key` that is searched
// here.
Json search_filter_option(const Json& state, std::string_view key, std::string_view label) {
  const Json group = find_by(array_at(state, "groups"), "key", key);
  return find_by(array_at(group, "options"), "label", label);
}

}  // namespace vemra::xhs
