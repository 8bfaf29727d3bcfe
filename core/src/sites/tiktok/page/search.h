// Searching the site: the result page for a query, once it really shows that query, and its cards.
#pragma once

#include <string_view>

#include "sites/common/page/site_page.h"

namespace vemra::tiktok {

// {ok, query, url, count, cards}, or {ok: false, query, reason, state, count: 0, cards: []} for a page that is blocked,
// failed, or never showed the query within max(wait_seconds, 20) seconds. An explicit empty result is a success.
Json search_videos(const SitePage& page, std::string_view query, double wait_seconds, size_t wanted);

// Whether a state shows the query (its own flag, its title or its address) and either cards or an explicit empty
// result, and is not blank.
bool search_transition_ok(const Json& state, std::string_view query);

}  // namespace vemra::tiktok
