#include "sites/browser_script/run/site_authority.h"

#include "async/sleep.h"
#include "cdp/page/page_session.h"
#include "sites/browser_script/scriptable_sites.h"
#include "util/log.h"

namespace vemra::browser_script {
namespace {

constexpr Duration CHECK_PERIOD = 20ms;
constexpr Duration LAST_CHECK_LIMIT = 2s;

std::string start_url_on_site(std::string_view site, const PageJavascriptSession& tab) {
  std::string url = tab.top_frame_url();
  require_site_url(site, url);
  return url;
}

}  // namespace

void require_site_url(std::string_view site, std::string_view url) {
  if (site_url_allowed(site, url)) return;
  throw Error("browser_script refused page outside the configured {} site: {}", site, url.empty() ? "unknown" : url);
}

SiteAuthorityGuard::SiteAuthorityGuard(std::string site, PageJavascriptSession tab)
    : site_(std::move(site)),
      tab_(std::move(tab)),
      start_url_(start_url_on_site(site_, tab_)),
      monitor_([this] { watch(); }) {}

SiteAuthorityGuard::~SiteAuthorityGuard() {
  stop_.set();
  if (!monitor_.is_finished()) clean_up([this] { monitor_.get(); });
}

void SiteAuthorityGuard::finish() {
  stop_.set();
  monitor_.get();
  if (!blocked_url_) return;
  throw Error("browser_script blocked navigation outside the configured site and restored the original page: {}",
              *blocked_url_);
}

void SiteAuthorityGuard::watch() {
  while (!stop_.is_set()) {
    const Instant next_check = deadline_after(CHECK_PERIOD);
    try_enforce();
    try_within(next_check - Clock::now(), [this] { stop_.wait(); });
  }
  if (!poll_until(LAST_CHECK_LIMIT, CHECK_PERIOD, [this] { return try_enforce(); })) enforce();
}

// The browser refuses to answer while a navigation commits, which is just when the tab may be leaving.
bool SiteAuthorityGuard::try_enforce() {
  try {
    enforce();
    return true;
  } catch (const Error& failure) {
    if (!is_navigation_in_progress(failure)) throw;
    return false;
  }
}

void SiteAuthorityGuard::enforce() {
  const std::string url = tab_.top_frame_url();
  if (site_url_allowed(site_, url)) return;
  if (!blocked_url_) blocked_url_ = url;
  log_failure("failed to stop loading an off-site page", [this] { tab_.stop_loading(); });
  with_context("failed to restore the browser tab after blocked off-site navigation", [this] {
    with_timeout(NAVIGATION_TIMEOUT, [this] { tab_.navigate(start_url_, std::nullopt, NO_LIMIT); });
  });
}

}  // namespace vemra::browser_script
