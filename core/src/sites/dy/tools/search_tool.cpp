/*
 * Runs one search on the site's page, and persists the result before returning it, whether or not
 * the search succeeded.
 */
#include "sites/common/archive/persist.h"
#include "sites/common/arguments.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/page/search.h"
#include "sites/dy/tools/tools.h"

namespace vemra::dy {

Json search_tool(const PageSession& page, const Json& input, const ToolContext& context) {
  const std::string query = required_string(input, "query");
  // Out-of-range numbers are pulled to the nearest bound and not refused: `num` 0 becomes 1 and
  // 500 becomes 100, and a wait of 0.2 seconds becomes 1.
  const Json result = search_videos(douyin_page(page),
                                    {.query = query,
                                     .num = static_cast<size_t>(std::clamp<int64_t>(get_i64(input, "num", 10), 1, 100)),
                                     .wait_seconds = std::clamp(get_f64(input, "wait_seconds", 330), 1.0, 330.0)});
  persist_site_tool_result(context, SITE_ID, "search", result);
  return result;
}

}  // namespace vemra::dy
