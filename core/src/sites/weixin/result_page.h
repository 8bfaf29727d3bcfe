// Reads one Sogou page of WeChat article results.
#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra::weixin {

struct ResultPageRequest {
  std::string_view query;
  int64_t page = 1;
  // The most results to give, at least 1.
  size_t limit = 10;
};

// {query, page, results, has_more}, each result {title, url, snippet, author, published_at}; or {ok: false, reason,
// url} for a verification, a rate limit, another page than this query's, or a page without results. A link that is no
// URL at all throws.
Json parse_results(std::string_view html, std::string_view final_url, const ResultPageRequest& request);

}  // namespace vemra::weixin
