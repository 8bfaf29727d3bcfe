// The site's tools: search, works, creators, the page's state and the wait for a sign-in, and their sets.
#pragma once

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"
#include "llm/backend.h"

namespace vemra::dy {

// "search", "get_videos", "author_scan", "page_state" and "wait_for_login", in that order. `backend` describes
// pictures, or is null.
Tools dy_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend);
// The same, each of which a saved override can stand in for, and then `browser_script`.
Tools dy_agent_tools(const SharedPage& page, const SharedBackend& backend);
std::string dy_agent_instructions(std::string_view base);
// The sign-in wait that a task's run gets, named "wait_for_douyin_login".
Tools douyin_login_tools(const SharedPage& page, const SharedBackend& backend);

// The tools' own steps, for the commands.
Json search_tool(const PageSession& page, const Json& input, const ToolContext& context);
Json get_videos_tool(const PageSession& page, const SharedBackend& backend, const Json& input,
                     const ToolContext& context);
Json author_scan_tool(const PageSession& page, const Json& input, const ToolContext& context);
Json page_state_tool(const PageSession& page, const Json& input);
Json wait_for_login_tool(const PageSession& page);

// `wait_seconds` of a page-state input: 330 unless it is a number, within 1 to 330.
double page_state_wait(const Json& input);

}  // namespace vemra::dy
