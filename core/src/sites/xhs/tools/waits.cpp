#include <algorithm>

#include "async/sleep.h"
#include "config/hosts.h"
#include "sites/common/arguments.h"
#include "sites/common/login_wait.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/tools/tools.h"
#include "util/random.h"

namespace vemra::xhs {
namespace {

// A page cannot be asked while it is off the site or loading, as it is right after a sign-in.
bool shows_sign_in(const XhsPageRuntime& runtime) {
  try {
    return runtime.is_logged_in();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

Json wait_for_login_tool(const XhsCall& call) {
  const XhsPageRuntime runtime(call.page);
  if (shows_sign_in(runtime)) return {{"logged_in", true}, {"message", "Already logged in. Re-run the original tool."}};
  if (call.page.is_remote_browser() && !interactive_remote_login_enabled()) {
    return {{"logged_in", false}, {"remote_browser", true}, {"message", REMOTE_LOGIN_UNAVAILABLE}};
  }

  runtime.ensure_xhs(Navigation::Allowed);
  const std::chrono::seconds limit(std::clamp<int64_t>(get_i64(call.input, "timeout_seconds", 180), 10, 600));
  if (wait_for_login(limit, [&] { return shows_sign_in(runtime); })) {
    return {{"logged_in", true}, {"message", "Login detected. Re-run the original tool to continue."}};
  }
  return {{"logged_in", false},
          {"timed_out", true},
          {"message", fmt::format("Still not logged in after {}s. Ask the user to scan the QR / sign in on {} in the "
                                  "browser, then call wait_for_login again.",
                                  limit.count(), hosts::XHS)}};
}

Json wait_for_rate_limit_tool(const XhsCall&) {
  const std::chrono::seconds cooldown(random_between(300, 360));
  sleep_for(cooldown);
  return {{"rate_limit_wait_complete", true},
          {"waited_seconds", cooldown.count()},
          {"message",
           "Cooldown finished. Re-run the original tool once. If it still returns reason:rate_limited, call "
           "wait_for_rate_limit again before another retry."}};
}

}  // namespace vemra::xhs
