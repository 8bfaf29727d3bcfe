// The site's tools over one tab: search, get_videos, author_scan, page_state and wait_for_tiktok_login, in that order.
#pragma once

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"
#include "llm/backend.h"

namespace vemra::tiktok {

// `backend`, which may be null, describes pictures for get_videos.
Tools tiktok_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend);
// The same, once the tab has been taken to the site if it can be.
Tools tiktok_agent_tools(const SharedPage& page, const SharedBackend& backend);
// The one tool that a task's run gets beside the site's skill.
Tools tiktok_wait_for_login_tools(const SharedPage& page, const SharedBackend& backend);

}  // namespace vemra::tiktok
