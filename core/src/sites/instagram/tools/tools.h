// The site's tools, each a function of its call that gives the JSON of its answer.
#pragma once

#include <cstdint>
#include <string_view>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"
#include "sites/common/skills/browser_tool.h"

namespace vemra::instagram {

struct InstagramCall {
  const Json& input;
  const ToolContext& context;
  const SharedPage& page;
};

Json search_tool(const InstagramCall& call);
Json accounts_tool(const InstagramCall& call);
Json profile_tool(const InstagramCall& call);
Json get_posts_tool(const InstagramCall& call);
Json comment_tool(const InstagramCall& call);
Json page_state_tool(const InstagramCall& call);

// `wait_seconds`: 30 unless a number, within 1 to 330.
double wait_seconds_of(const Json& input);
// An integer input, else `fallback`, within `least` to `most`.
int64_t count_of(const Json& input, std::string_view key, int64_t fallback, int64_t least, int64_t most);

// Asks the page script every 400 ms until it answers for good, for `seconds`. Not archived.
Json wait_for(const PageSession& page, std::string_view callable, const Json& arguments, double seconds);
// Once, or page by page with its scroll partner, and archived.
Json invoke(const InstagramCall& call, std::string_view callable, const Json& arguments = nullptr,
            bool collect = false);

}  // namespace vemra::instagram
