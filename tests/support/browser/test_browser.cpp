/*
 * Points the settings and environment at a test Chromium, either running already or to be launched
 * through a wrapper.
 */
#include "support/browser/test_browser.h"

#include "cdp/connection/connect_options.h"
#include "config/settings.h"
#include "support/temporary_home.h"

namespace vemra::test {

TestBrowser::TestBrowser(const ChromiumOptions& browser, RuntimeOptions runtime)
    : chromium_(browser), runtime_(runtime) {
  set_config_key("browser.action_speeds.other", "instant");
  // The address exists only once `chromium_` is built. `runtime_` is built by then too, but looks
  // for a browser only when a page is first asked for.
  set_env("VEMRA_CDP_WS", chromium_.websocket_url());
}

Path use_managed_browser(const ChromiumOptions& options) {
  set_config_key("browser.action_speeds.other", "instant");
  set_config_key("chrome.profile", "managed");
  set_env("VEMRA_CHROME_EXECUTABLE", write_chromium_wrapper(options));
  return managed_chrome_user_data_dir();
}

SharedPage open_site_page(VemraRuntime& runtime, const std::string& session_id, const std::string& url) {
  const auto prepare = [&](PageSession& page) {
    if (url != "about:blank") page.navigate(url);
  };
  return runtime.ensure_site_page_inner({"test", session_id}, {.prepare = prepare});
}

}  // namespace vemra::test
