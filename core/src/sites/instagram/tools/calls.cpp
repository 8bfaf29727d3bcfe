/*
 * Reads the numeric arguments that the Instagram tools share, and passes their browser calls on
 * with the site's id filled in.
 */
#include <algorithm>

#include "sites/common/arguments.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/tools/tools.h"

namespace vemra::instagram {

// Without an argument the wait is 30 seconds; 0 becomes 1 and 1000 becomes 330.
double wait_seconds_of(const Json& input) {
  return std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0);
}

// `least` must not exceed `most`, as std::clamp has no defined result otherwise. The fallback is
// held to the range too.
int64_t count_of(const Json& input, std::string_view key, int64_t fallback, int64_t least, int64_t most) {
  return std::clamp(get_i64(input, key, fallback), least, most);
}

Json wait_for(const PageSession& page, std::string_view callable, const Json& arguments, double seconds) {
  return wait_for_browser_tool(page, {SITE_ID, callable, arguments}, from_seconds(seconds));
}

Json invoke(const InstagramCall& call, std::string_view callable, const Json& arguments, bool collect) {
  return invoke_browser_tool(call.page, call.context, {SITE_ID, callable, arguments}, {.collect = collect});
}

}  // namespace vemra::instagram
