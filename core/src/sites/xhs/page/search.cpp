/*
 * Carries a search through from any tab to a list of cards: home page, login check, submit,
 * filters, cards. A blocked or signed-out tab ends it before anything is typed, and a failed
 * submit skips the filters and the cards. Success depends on the submit alone.
 */
#include "sites/xhs/page/search.h"

#include "media/records.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/cards.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/filters.h"
#include "sites/xhs/page/search_submit.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

Json search_result(std::string_view query, const std::vector<XhsNoteCard>& cards, std::string_view failure_reason) {
  return {{"ok", failure_reason.empty()},
          {"query", query},
          {"count", cards.size()},
          {"cards", cards},
          {"reason", failure_reason}};
}

// Gives the failure when the tab is blocked or signed out, and leaves such a tab as it is.
std::optional<Json> go_home(const XhsPageRuntime& runtime, std::string_view query) {
  // A tab on the home page or off the site skips the check for a block; the login gate below takes
  // the latter to the home page.
  if (const std::string url = runtime.current_url(); is_xhs_url(url) && !is_xhs_home_url(url)) {
    const Json state = runtime.expect_object("searchState");
    if (const auto blocker = search_blocker_reason(state)) {
      Json failure = search_result(query, {}, *blocker);
      failure["state"] = state;
      return failure;
    }
    runtime.page().navigate(xhs_home_url());
  }
  if (runtime.login_gate(Navigation::Allowed)) return search_result(query, {}, "login_required");
  return std::nullopt;
}

// A `reason` key hides `error` even when it is blank: the result is then "search_submit_failed".
// The text is never empty on failure, which matters because `search_result` takes an empty one for
// success.
std::string failure_reason(const Json& submit) {
  if (is_ok(submit)) return "";
  return non_blank_at(submit, submit.contains("reason") ? "reason" : "error").value_or("search_submit_failed");
}

}  // namespace

Json search_notes(const XhsPageRuntime& runtime, std::string_view query, const SearchOptions& options) {
  // Trimmed before the check, so a query of spaces alone is refused as empty.
  query = trim(query);
  if (query.empty()) throw Error("query is required");
  if (auto failure = go_home(runtime, query)) return std::move(*failure);

  Json submit = submit_search(runtime, query, options.wait);
  if (submit.contains("state")) remove_value(submit["state"], "url_keyword");
  Json filters = Json::object();
  std::vector<XhsNoteCard> cards;
  if (is_ok(submit)) {
    // Must come before the cards are read, or they would be those of the unfiltered results.
    if (!options.filters.is_null()) filters = apply_search_filters(runtime, options.filters, options.wait);
    cards = options.limit > 0 ? collect_search_cards(runtime, options.limit) : extract_search_cards(runtime);
  }

  Json result = search_result(query, cards, failure_reason(submit));
  // Added after `ok` is settled, so a filter error shows here without failing the search.
  result.update({{"submit", submit}, {"filters", filters}, {"url", runtime.current_url()}});
  return is_ok(result) ? result : diagnosed(runtime, std::move(result));
}

}  // namespace vemra::xhs
