/*
 * Moves the tab of a short-video site and tells afterwards whether it has moved. `navigate_to`
 * records the address it saw beforehand, and `navigation_committed` compares later readings with
 * that record. Both cut the fragment off first, so that they agree on what counts as the same
 * page.
 */
#include "sites/common/short_video/navigation.h"

#include "util/error.h"

namespace vemra {
namespace {

std::string_view before_fragment(std::string_view url) {
  // Without a '#', `find` gives npos and `substr` keeps the whole address.
  return url.substr(0, url.find('#'));
}

constexpr std::string_view CLEAR_RESOURCE_TIMINGS = "performance.clearResourceTimings(); return true;";

}  // namespace

PendingNavigation navigate_to(const SitePage& page, const ShortVideoSite& site, std::string_view url) {
  PendingNavigation navigation{url_if_readable(page.page())};
  if (before_fragment(navigation.previous_url) == before_fragment(url)) return navigation;
  try {
    page.page().evaluate_json(CLEAR_RESOURCE_TIMINGS);
  } catch (const std::exception&) {
    if (site.timing_reset_required) throw;
  }
  page.page().navigate_via_location(url);
  navigation.navigated = true;
  return navigation;
}

bool navigation_committed(const PendingNavigation& navigation, std::string_view current_url) {
  // When the previous address could not be read it is "", so the first address read afterwards
  // counts as a departure, while another "" does not.
  return !navigation.navigated || before_fragment(current_url) != before_fragment(navigation.previous_url);
}

void ensure_on_site(const SitePage& page, const ShortVideoSite& site, bool may_navigate) {
  const std::string url = url_if_readable(page.page());
  if (site.is_site_url(url)) return;
  if (!may_navigate) throw Error("Current page is not {}: {}", site.label, url.empty() ? "unknown" : url);
  page.page().navigate_via_location(site.home_url);
}

Json detect_state(const SitePage& page, const ShortVideoSite& site) {
  ensure_on_site(page, site, false);
  return page.expect_object("pageState");
}

}  // namespace vemra
