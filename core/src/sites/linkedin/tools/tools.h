// The bodies of LinkedIn's tools. Each reads its input before it touches the tab, and answers a page that blocks it
// with a gate, never with an empty result.
#pragma once

#include <chrono>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra::linkedin {

struct LinkedInCall {
  const Json& input;
  const ToolContext& context;
  const SharedPage& page;
};

using ToolBody = Json(const LinkedInCall& call);

ToolBody search_tool;
ToolBody profile_tool;
ToolBody history_tool;
ToolBody company_tool;
ToolBody company_people_tool;
ToolBody related_people_tool;
ToolBody get_posts_tool;
ToolBody comment_tool;
ToolBody page_state_tool;
ToolBody wait_for_login_tool;

// `wait_seconds`, any number within 1 to 330, else 30.
Duration wait_of(const Json& input);

}  // namespace vemra::linkedin
