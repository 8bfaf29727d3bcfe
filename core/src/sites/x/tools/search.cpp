/*
 * Searches X under one filter and returns the collected rows, on request together with posts
 * opened from them. The filter table ties the accepted words to the search address and to the page
 * script that reads the rows. The search state is checked before the rows are collected and again
 * afterwards, with the same query and filter. If the second check fails, the rows are kept and
 * marked partial. A deep read comes last, since it clicks its way into the posts.
 */
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/deep_read.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

// `word` goes into the address, the state checks and the answer, `inputs` holds the accepted
// spellings and `results` names the page script for the rows. The input `live` thus searches as
// `latest` and is read by `searchResults`.
struct Filter {
  std::string_view word;
  std::initializer_list<std::string_view> inputs;
  std::string_view results;
};

// The first row is also the default for a missing filter, so its place matters.
const Filter FILTERS[] = {
    {"top", {"top"}, "searchResults"},
    {"latest", {"latest", "live"}, "searchResults"},
    {"people", {"people", "user", "users"}, "searchPeople"},
    {"media", {"media"}, "searchMedia"},
    {"lists", {"lists", "list"}, "searchLists"},
};

// A filter that is missing, blank or not a string means the default. Other text is trimmed and
// lowered first, so " Live " finds `latest`, and an unknown word throws. The reference points into
// the static table and stays valid.
const Filter& filter_of(const Json& input) {
  const std::string text = input.contains("filter") && input["filter"].is_string()
                               ? to_ascii_lower(trim(input["filter"].get_ref<const std::string&>()))
                               : "";
  if (text.empty()) return FILTERS[0];
  for (const Filter& filter : FILTERS) {
    if (is_one_of(text, filter.inputs)) return filter;
  }
  throw Error("filter must be top, latest, people, media, or lists");
}

Json empty_failure(std::string_view reason, const std::string& query, const Filter& filter, const Json& state) {
  return failure_payload(
      reason, {{"query", query}, {"filter", filter.word}, {"state", state}, {"count", 0}, {"results", Json::array()}});
}

}  // namespace

Json search_tool(const SharedPage& page, const Json& input, const ToolContext& context) {
  const std::string query = bounded_string(input, "query", 512);
  const Filter& filter = filter_of(input);
  const int64_t num = bounded_count(input, "num", 10, 1, 100);
  // No more posts can be opened than rows were asked for: `deep` 50 with `num` 10 becomes 10.
  const int64_t deep = std::min(bounded_count(input, "deep", 0, 0, 100), num);
  const int64_t num_comments = bounded_count(input, "num_comments", 8, 0, 100);
  const double wait = wait_seconds_of(input);
  // Decided before the navigation, so an unsupported combination leaves the tab where it was.
  if (deep > 0 && !x_search_deep_read_supported(filter.word)) {
    return failure_payload(
        "deep_read_unsupported_filter",
        {{"filter", filter.word}, {"supported_filters", {"top", "latest"}}, {"navigation_policy", "card_click_only"}});
  }

  navigate_https(*page, x_search_url(query, filter.word));
  const Json search = {{"query", query}, {"filter", filter.word}};
  const Json first = wait_for_browser_tool(*page, {SITE_ID, "searchState", search}, seconds(wait));
  if (const auto gate = gate_reason(first)) return empty_failure(*gate, query, filter, first);
  if (!is_ok(first)) {
    const std::string status = text_at(first, "status");
    return empty_failure(status.empty() ? "search_results_unavailable" : status, query, filter, first);
  }

  const Json results =
      invoke_browser_tool(page, context, {SITE_ID, filter.results, {{"limit", num}}}, {.collect = true});
  // The state was ready, so an answer without rows is reported as unparsed and not as a search
  // that found nothing. What the script returned replaces the empty list for diagnosis.
  if (!results.is_array() || results.empty()) {
    Json failure = empty_failure("search_results_unparsed", query, filter, first);
    failure["results"] = results;
    return failure;
  }
  const Json second = run_site_browser_tool(*page, {SITE_ID, "searchState", search});
  if (!is_ok(second)) {
    const std::string status = text_at(second, "status");
    // A gate goes before the page's own status, and that before the general reason.
    const std::string reason = gate_reason(second) ? std::string(*gate_reason(second))
                               : status.empty()    ? "page_unavailable_after_scroll"
                                                   : status;
    return failure_payload(reason, {{"query", query},
                                    {"filter", filter.word},
                                    {"state", second},
                                    {"count", results.size()},
                                    {"results", results},
                                    {"partial", true}});
  }

  Json answer = {{"ok", true},
                 {"query", query},
                 {"filter", filter.word},
                 {"url", url_if_readable(*page)},
                 {"count", results.size()},
                 {"results", results},
                 {"state", second}};
  if (deep == 0) return answer;
  // The rows are handed over from inside the answer, and the same rows are then used to work out
  // the status.
  Json deep_posts = read_clicked_x_posts(page, context, answer["results"], deep, num_comments, wait);
  Json status = x_deep_read_status(answer["results"], deep_posts, deep);
  // Overrides the `ok` set above: a deep read that falls short makes the whole answer not ok,
  // though the rows stay in it.
  answer["ok"] = is_true_at(status, "ok");
  answer["deep_posts"] = std::move(deep_posts);
  answer["deep_status"] = std::move(status);
  answer["navigation_policy"] = "card_click_only";
  return answer;
}

}  // namespace vemra::x
