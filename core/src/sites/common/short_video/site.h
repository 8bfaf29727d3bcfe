// What two short-video sites tell apart when they drive their tab: each is one row of these, and the steps in this
// folder read nothing else of the site.
#pragma once

#include <string_view>

#include "async/clock.h"
#include "sites/common/page/site_page.h"
#include "util/json.h"

namespace vemra {

struct ShortVideoSite {
  // The id of the site's skill package, whose page script the steps call, and the platform that paces the tab.
  std::string_view id;
  // Names the site in errors and in the states that the steps make, as in "TikTok page script …".
  std::string_view label;
  // Where `ensure_on_site` takes a tab that is off the site.
  std::string_view home_url;
  // Whether an address belongs to the site, as the site's address rules decide.
  bool (*is_site_url)(std::string_view url) = nullptr;

  // Whether a failure to clear the page's resource timings before a navigation fails it. Otherwise it is ignored.
  bool timing_reset_required = false;

  // The named wait. Whether an identity is compared without regard to ASCII letter case; whether an `unavailable`
  // state ends the wait only once its `ready_state` is "complete"; and whether a browser error page ("chrome-error://")
  // that has loaded ends it with "navigation_failed".
  bool identity_ignores_case = false;
  bool unavailable_once_loaded = false;
  bool browser_error_page_fails = false;
  // Whether a state ends the named wait, tested after the sign-in grace, and the interactive wait, together with a
  // `blank_or_throttled` of false. A sign-in gate counts here only for the interactive wait, which ends on it at once.
  bool (*is_terminal)(const Json& state) = nullptr;
  // The reason of the interactive wait's state before its first reading, as "waiting_for_tiktok".
  std::string_view waiting_reason;
  Duration interactive_poll = 500ms;
  // The context of the error that ends a wait whose tab's connection has closed. Empty: the error as it came.
  std::string_view named_wait_closed_context;
  std::string_view interactive_wait_closed_context;
};

// The site's page, for one call. `media` as for `SitePage`.
inline SitePage short_video_page(const ShortVideoSite& site, const PageSession& page,
                                 const MediaProcessor* media = nullptr) {
  return SitePage(site.id, page, media, site.label);
}

}  // namespace vemra
