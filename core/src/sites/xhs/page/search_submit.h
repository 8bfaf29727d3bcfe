#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// Enters `query` and tries Enter, the submit button and the results' own address, in that order, until the page shows
// its results. Gives {ok, strategy, state, url}.
Json submit_search(const XhsPageRuntime& runtime, std::string_view query, Duration wait);

// These take a result of the page script's `searchState`.

// Whether the search for `query` has finished, even if with no results.
bool search_transition_ok(const Json& state, std::string_view query);
// "security_verification" or "rate_limited"
std::optional<std::string> search_blocker_reason(const Json& state);

}  // namespace vemra::xhs
