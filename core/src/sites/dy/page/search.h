// Searching the site as a person does: the search address first, then the header's box with Enter, then its button;
// then the result feed, scrolled until it holds enough cards or stops growing.
#pragma once

#include <string_view>

#include "sites/common/page/site_page.h"

namespace vemra::dy {

struct SearchRequest {
  std::string_view query;
  size_t num = 10;
  double wait_seconds = 330;
};

// {ok, query, submit, url, count, cards, reason}, or, when the page stopped it before anything was submitted, {ok:
// false, query, reason, state, count: 0, cards: []}.
Json search_videos(const SitePage& page, const SearchRequest& request);

// Whether a search state shows a result page of the query: cards, or the page's word that there are none.
bool search_transition_ok(const Json& state);

}  // namespace vemra::dy
