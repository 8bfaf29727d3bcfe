#pragma once

#include <string>

#include "sites/weixin/tools/weixin_tool.h"

namespace vemra::weixin {

struct SearchInput {
  std::string query;
  int64_t num = 10;
  int64_t page = 1;
  int64_t wait_seconds = 30;
  // Whether every result is read in the browser as well.
  bool read = false;
};

// Up to three pages of results from `page` on, merged and archived: {query, page, last_page, has_more, results}, with
// {ok: false, reason, failure} when Sogou refused or a request failed, and what came before still in `results`.
Json search(const WeixinTool& tool, const SearchInput& input, const ToolContext& context);

}  // namespace vemra::weixin
