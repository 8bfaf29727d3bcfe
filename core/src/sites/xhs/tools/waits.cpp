/*
 * Holds a run until something outside it changes. One tool supplies this site's host, sign-in
 * check and navigation to the shared login wait, and the other sleeps through a cooldown.
 */
#include "async/sleep.h"
#include "config/hosts.h"
#include "sites/common/login_wait.h"
#include "sites/xhs/page/runtime.h"
#include "sites/xhs/tools/tools.h"
#include "util/random.h"

namespace vemra::xhs {
namespace {

// A page cannot be asked while it is off the site or loading, as it is right after a sign-in.
bool shows_sign_in(const XhsPageRuntime& runtime) {
  // A check that throws counts as not signed in, so an exception does not escape to the wait.
  try {
    return runtime.is_logged_in();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

Json wait_for_login_tool(const XhsCall& call) {
  // Both callbacks hold this by reference, so it has to live until the wait has returned.
  const XhsPageRuntime runtime(call.page);
  return wait_for_login_answer(call.page, call.input,
                               {.host = hosts::XHS,
                                .is_signed_in = [&] { return shows_sign_in(runtime); },
                                .go_to_site = [&] { runtime.ensure_xhs(Navigation::Allowed); }});
}

Json wait_for_rate_limit_tool(const XhsCall&) {
  // Drawn anew at each call. The answer reports this number, not a measured time.
  const std::chrono::seconds cooldown(random_between(300, 360));
  sleep_for(cooldown);
  return {{"rate_limit_wait_complete", true},
          {"waited_seconds", cooldown.count()},
          {"message",
           "Cooldown finished. Re-run the original tool once. If it still returns reason:rate_limited, call "
           "wait_for_rate_limit again before another retry."}};
}

}  // namespace vemra::xhs
