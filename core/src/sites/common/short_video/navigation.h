// Moving a short-video site's tab and telling when it has moved.
#pragma once

#include <string>
#include <string_view>

#include "sites/common/short_video/site.h"

namespace vemra {

// What `navigate_to` did: the address before it ("" when it could not be read), and whether it started a navigation.
struct PendingNavigation {
  std::string previous_url;
  bool navigated = false;
};

// Starts a navigation unless the tab shows `url` already, fragment aside. The page's resource timings are cleared
// first, so that the media that a video page reads from them were loaded by the new page. The page assigns its own
// location, as one paced action that waits up to 15 s for the new document to be ready.
PendingNavigation navigate_to(const SitePage& page, const ShortVideoSite& site, std::string_view url);

// Whether the tab has left the page that it showed before the navigation, fragment aside; at once when none started.
bool navigation_committed(const PendingNavigation& navigation, std::string_view current_url);

// Fails with "Current page is not LABEL: URL" for a tab off the site, unless `may_navigate`: then it goes home.
void ensure_on_site(const SitePage& page, const ShortVideoSite& site, bool may_navigate);
// The page script's `pageState`, on the site only: it never navigates.
Json detect_state(const SitePage& page, const ShortVideoSite& site);

}  // namespace vemra
