/*
 * Answers two questions about the tab: what state the page is in, and whether the user has signed
 * in. Both first make sure that the tab is on the site and then wait under a limit. The page-state
 * wait takes its limit from the input, and the sign-in wait has a fixed one.
 */
#include "sites/common/login_wait.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/tools/tools.h"

namespace vemra::dy {
namespace {

// The timeout message below says ten minutes in words, so the two must change together.
constexpr Duration LOGIN_LIMIT = 600s;

}  // namespace

double page_state_wait(const Json& input) {
  // A missing value gives 330, 0 gives 1 and 900 gives 330.
  return std::clamp(number_at(input, "wait_seconds").value_or(330), 1.0, 330.0);
}

Json page_state_tool(const PageSession& page, const Json& input) {
  const SitePage site = douyin_page(page);
  ensure_on_site(site, DOUYIN, true);
  return wait_until_interactive(site, DOUYIN, page_state_wait(input));
}

// Its limit is fixed: a wait that the model could shorten would hand the user too little time to sign in.
Json wait_for_login_tool(const PageSession& page) {
  // Decided before the tab is touched, so a hosted session that nobody can sign in to does not
  // cost a ten-minute wait.
  if (page.is_remote_browser() && !interactive_remote_login_enabled()) {
    return {{"logged_in", false},
            {"remote_browser", true},
            {"message", "The hosted Douyin session cannot be signed in by the local user."}};
  }
  const SitePage site = douyin_page(page);
  ensure_on_site(site, DOUYIN, true);
  const bool signed_in = wait_for_login(LOGIN_LIMIT, [&] {
    try {
      return is_true_at(detect_state(site, DOUYIN), "signed_in");
    } catch (const std::exception&) {
      // With the connection closed no later check could succeed, so the wait ends with the error.
      // Any other failure only counts as not signed in for this check.
      if (page.transport_closed()) throw;
      return false;
    }
  });
  if (signed_in)
    return {{"logged_in", true}, {"message", "Douyin login detected. Re-run the original tool and continue."}};
  return {{"logged_in", false},
          {"timed_out", true},
          {"reason", "login_timeout"},
          {"message", "Douyin login was not detected within ten minutes. Fail the task."}};
}

}  // namespace vemra::dy
