#pragma once

#include <optional>
#include <string>

#include "sites/xhs/scan/note_series.h"

namespace vemra::xhs {

// A search whose results the tab shows.
struct ShownSearch {
  std::string query;
  // Null for none.
  Json filters;
  // What `search_notes` and the filter step gave. Both are replaced if the search has to be repeated.
  Json result;
  Json filter_result;
};

struct BrowseStop {
  // Empty when the target was reached or the results ran out.
  std::string reason;
  std::optional<std::string> error;
};

// Reads the results in page order, without scrolling, until `series` has `target` notes. It stops early at a blocker,
// at the third failed note in a row, when the results page is lost, and after twelve minutes. It never fails.
BrowseStop run_browse_loop(Scan& scan, NoteSeries& series, ShownSearch& search, size_t target);

}  // namespace vemra::xhs
