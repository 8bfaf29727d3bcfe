// The site's tab, as its tools drive it for one call: the site's row of the short-video steps, and what the site
// decides about a page state.
#pragma once

#include <optional>
#include <string_view>

#include "sites/common/short_video/navigation.h"
#include "sites/common/short_video/page_waits.h"

namespace vemra::tiktok {

extern const ShortVideoSite TIKTOK;

// The site's page script on `page`, for one call.
inline SitePage tiktok_page(const PageSession& page) {
  return short_video_page(TIKTOK, page);
}

// Whether a state ends a wait: a sign-in gate, a challenge or the site's search error.
bool state_terminal(const Json& state);
// "challenge_required", "login_required", or the state's own "navigation_failed", "navigation_timeout",
// "search_unavailable" or "search_navigation_timeout".
std::optional<std::string_view> state_failure_reason(const Json& state);

// {ok: false, reason, state}.
Json refusal(std::string_view reason, const Json& state);

}  // namespace vemra::tiktok
