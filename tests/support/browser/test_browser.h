#pragma once

#include <string>

#include "cdp/page/page_session.h"
#include "runtime/runtime.h"
#include "support/chromium.h"

namespace vemra::test {

// A runtime that finds a Chromium of the test's own as the user's browser, and connects when a page is first asked
// for. The platform "other" is set to instant. For a page alone, `TestTab` is enough.
class TestBrowser {
 public:
  explicit TestBrowser(const ChromiumOptions& browser = {}, RuntimeOptions runtime = {});

  VemraRuntime& runtime() { return runtime_; }
  Chromium& chromium() { return chromium_; }

 private:
  Chromium chromium_;
  VemraRuntime runtime_;
};

// Chooses the managed mode with a test Chromium, and gives the profile. The platform "other" is set to instant.
Path use_managed_browser(const ChromiumOptions& options = {});

// The site page named `session_id`, which starts at `url` if it is new.
SharedPage open_site_page(VemraRuntime& runtime, const std::string& session_id, const std::string& url = "about:blank");

}  // namespace vemra::test
