/*
 * Answers what state a site's tab is in by running short scripts on it under one time limit. A
 * failed probe comes back as data, not as an exception. The override check asks the site's own
 * test first, then the shared one.
 */
#include "sites/browser_script/runtime.h"

#include "cdp/page/script_text.h"
#include "embedded/browser_script_files.h"
#include "util/log.h"

namespace vemra::browser_script {
namespace {

constexpr Duration PROBE_LIMIT = 20s;

// A script may have left the page frozen, and that must not cost every task the connection.
Json probe(const PageSession& page, std::string_view script) {
  return with_timeout(PROBE_LIMIT, "page probe timed out", [&] { return page.evaluate_json(script, NO_LIMIT); });
}

}  // namespace

Json BrowserScriptRuntime::page_info() const {
  try {
    return probe(*page, "return { url: location.href, title: document.title, ready_state: document.readyState };");
  } catch (const std::exception& failure) {
    return {{"error", failure.what()}};
  }
}

Blocker BrowserScriptRuntime::page_security_blocker() const {
  Json found;
  log_failure("failed to probe the page for blockers", [&] { found = probe(*page, site_tab_call("blockers")); });
  // The order decides when several flags are true: with both `captcha_required` and `rate_limited`
  // set, the answer is `captcha_required`.
  for (const char* name : {"captcha_required", "rate_limited", "security_verification"}) {
    if (is_true_at(found, name)) return name;
  }
  return std::nullopt;
}

Blocker BrowserScriptRuntime::override_blocker() const {
  // Calling an empty `std::function` throws, and the catch below would then report it as
  // `page_access_failed` instead of naming the unsupported site.
  if (!site_blocker) return "unsupported_override_site";
  try {
    if (Blocker blocker = site_blocker(*page)) return blocker;
  } catch (const std::exception& failure) {
    return fmt::format("page_access_failed: {}", failure.what());
  }
  return page_security_blocker();
}

std::string site_tab_call(std::string_view function, const Json::array_t& arguments) {
  return script_call(embedded::BROWSER_SCRIPT_FILES.at("run/scripts/site_tab.js"), function, arguments);
}

}  // namespace vemra::browser_script
