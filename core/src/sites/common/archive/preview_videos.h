#pragma once

#include <string_view>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"

namespace vemra {

// Whether the videos of `site` are left to the background: in a task's run, for TikTok, Douyin and Instagram.
bool downloads_videos_in_background(const ToolContext& context, std::string_view site);

// For a result that has been archived from the page at `page_url` in the run's tab `page`. Marks its videos "loading"
// and returns; each is then fetched into the run's `site_media` through a tab of its own at that address, whatever the
// run's tab does meanwhile, and its item gets a `src` or the status "failed", with a `BackgroundMediaEvent`.
void schedule_background_preview_videos(const SharedPage& page, std::string_view page_url, const ToolContext& context,
                                        std::string_view site, std::string_view tool, const Json& result);

}  // namespace vemra
