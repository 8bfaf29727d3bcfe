// The site's tab, as its tools drive it for one call: the site's row of the short-video steps, and what the site
// decides about a page state.
#pragma once

#include <optional>
#include <string_view>

#include "sites/common/short_video/navigation.h"
#include "sites/common/short_video/page_waits.h"

namespace vemra::dy {

extern const ShortVideoSite DOUYIN;

// The site's page script on `page`, for one call.
inline SitePage douyin_page(const PageSession& page) {
  return short_video_page(DOUYIN, page);
}

// "challenge_required", "login_required", or the state's own "search_navigation_timeout" or "navigation_timeout".
std::optional<std::string_view> state_failure_reason(const Json& state);

// {ok: false, reason, state}.
Json refusal(std::string_view reason, const Json& state);

}  // namespace vemra::dy
