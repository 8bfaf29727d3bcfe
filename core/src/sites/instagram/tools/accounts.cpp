// Accounts for a name, from the home page's search panel, in the order that it shows them.
#include <algorithm>

#include "async/sleep.h"
#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/tools/tools.h"

namespace vemra::instagram {
namespace {

constexpr size_t MAX_QUERY_CHARS = 512;
constexpr double OPENING_SECONDS = 15;
constexpr double PANEL_SECONDS = 10;
constexpr Duration OPENING_POLL = 400ms;

// Anything but an array gives an empty list. The two optional keys are left out when empty, while
// the three main ones are always present.
Json compact_accounts(const Json& accounts) {
  Json records = Json::array();
  for (const Json& account : accounts.is_array() ? accounts : Json::array()) {
    Json record = {{"username", text_at(account, "username")},
                   {"name", text_at(account, "name")},
                   {"url", text_at(account, "url")}};
    for (const char* key : {"subtitle", "avatar_url"}) {
      if (const std::string& value = text_at(account, key); !value.empty()) record[key] = value;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

// Works in three stages: open the search panel, enter the query, read the suggestions. Each stage
// that fails returns at once with the page's last answer, stored under a key that tells which
// stage it was.
Json accounts_tool(const InstagramCall& call) {
  const std::string query = bounded_string(call.input, "query", MAX_QUERY_CHARS);
  const double wait = wait_seconds_of(call.input);
  const auto failed = [&](std::string_view reason, std::string_view key, const Json& state) {
    return failure_payload(reason, {{"query", query}, {key, state}, {"count", 0}, {"accounts", Json::array()}});
  };

  navigate_https(*call.page, instagram_url());
  Json open;
  // Polling stops at a gate, an open panel or a control to click. If time runs out, the last
  // answer stays in `open` and is judged below. The limits are per stage: a wait of 30 gives 15
  // seconds here, 10 for the panel and the full 30 for the suggestions.
  poll_until(from_seconds(std::min(wait, OPENING_SECONDS)), OPENING_POLL, [&] {
    open = invoke(call, "openSearch");
    return gate_reason(open) || is_true_at(open, "already_open") || number_at(open, "x");
  });
  // A gate comes first, so that its own reason is reported and not a missing search control.
  if (const auto gate = gate_reason(open)) return failed(*gate, "open", open);
  if (!is_true_at(open, "already_open")) {
    if (!number_at(open, "x"))
      return failed(string_at(open, "status").value_or("search_control_not_found"), "open", open);
    call.page->click(*number_at(open, "x"), number_at(open, "y").value_or(0));
    // The click alone proves nothing; the page must now report the panel as open before anything
    // is entered.
    open = wait_for(*call.page, "openSearch", nullptr, std::min(wait, PANEL_SECONDS));
    if (!is_true_at(open, "already_open")) return failed("search_input_not_found", "open", open);
  }

  const Json typed = invoke(call, "setSearchQuery", {{"query", query}});
  if (!is_ok(typed)) return failed(string_at(typed, "status").value_or("query_rejected"), "typed", typed);

  // The suggestions are asked for together with the query that they should answer.
  const Json state = wait_for(*call.page, "accountSuggestions", {{"query", query}}, wait);
  if (const auto gate = gate_reason(state)) return failed(*gate, "state", state);
  if (!is_ok(state))
    return failed(string_at(state, "status").value_or("account_suggestions_unavailable"), "state", state);
  return {{"query", query}, {"accounts", compact_accounts(member(state, "accounts"))}};
}

}  // namespace vemra::instagram
