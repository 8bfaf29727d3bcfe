#pragma once

#include <optional>
#include <string>

#include "async/task.h"
#include "cdp/page/javascript_session.h"

namespace vemra::browser_script {

// Fails unless `url` is on the site.
void require_site_url(std::string_view site, std::string_view url);

// Watches a tab while a program runs, and takes it back to where it started whenever it leaves the site.
class SiteAuthorityGuard {
 public:
  // Refuses a tab that is not on the site.
  SiteAuthorityGuard(std::string site, PageJavascriptSession tab);
  // A run that was cancelled gets its last check too.
  ~SiteAuthorityGuard();

  // Checks a last time. Fails if the tab ever left the site, or could not be watched.
  void finish();

 private:
  void watch();
  bool try_enforce();
  void enforce();

  const std::string site_;
  const PageJavascriptSession tab_;
  const std::string start_url_;
  // The first address off the site. The monitor's alone until it has ended.
  std::optional<std::string> blocked_url_;
  OneShot<> stop_;
  Task<> monitor_;
};

}  // namespace vemra::browser_script
