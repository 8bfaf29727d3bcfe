#pragma once

#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

struct SearchOptions {
  // How many cards to scroll for. Zero takes all that are loaded, without scrolling.
  size_t limit = 0;
  // Selections for `apply_search_filters`, or null.
  Json filters;
  // For the results to settle after filtering.
  Duration wait = 2s;
};

// Takes the tab from wherever it is to the results for `query`. Gives {ok, query, count, cards, reason} and, unless it
// was stopped before it could type, {submit, filters, url}. A filter that fails shows in `filters` alone.
Json search_notes(const XhsPageRuntime& runtime, std::string_view query, const SearchOptions& options = {});

}  // namespace vemra::xhs
