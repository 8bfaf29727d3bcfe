#include "sites/common/login_wait.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/common/arguments.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {

bool wait_for_login(Duration limit, const std::function<bool()>& is_signed_in) {
  return poll_until(limit, 2s, is_signed_in);
}

bool interactive_remote_login_enabled() {
  return equals_ignoring_ascii_case(env_value("VEMRA_REMOTE_LOGIN_MODE").value_or(""), "interactive");
}

Json annotate_remote_login_gate(const PageSession& page, Json result) {
  if (text_at(result, "reason") != "login_required" || !page.is_remote_browser()) return result;
  if (interactive_remote_login_enabled()) {
    result["cloud_login_supported"] = true;
    result["note"] =
        "the user can control this cloud browser's live view. Call wait_for_login and keep the current browser session "
        "open while the user signs in; continue the original tool when login is detected.";
  } else {
    result["remote_browser"] = true;
    result["note"] = REMOTE_LOGIN_UNAVAILABLE;
  }
  return result;
}

Json wait_for_login_answer(const PageSession& page, const Json& input, const SiteLogin& login) {
  if (login.is_signed_in()) return {{"logged_in", true}, {"message", "Already logged in. Re-run the original tool."}};
  if (page.is_remote_browser() && !interactive_remote_login_enabled()) {
    return {{"logged_in", false}, {"remote_browser", true}, {"message", REMOTE_LOGIN_UNAVAILABLE}};
  }

  login.go_to_site();
  const std::chrono::seconds limit(std::clamp<int64_t>(get_i64(input, "timeout_seconds", 180), 10, 600));
  if (wait_for_login(limit, login.is_signed_in)) {
    return {{"logged_in", true}, {"message", "Login detected. Re-run the original tool to continue."}};
  }
  return {{"logged_in", false},
          {"timed_out", true},
          {"message", fmt::format("Still not logged in after {}s. Ask the user to scan the QR / sign in on {} in the "
                                  "browser, then call wait_for_login again.",
                                  limit.count(), login.host)}};
}

bool reads_signed_in(const Json& state) {
  return is_true_at(state, "authenticated") && !is_true_at(state, "login_required");
}

Json wait_for_site_login(const PageSession& page, const Json& input, const SiteSignIn& site) {
  if (page.is_remote_browser() && !interactive_remote_login_enabled()) {
    return {{"logged_in", false},
            {"remote_browser", true},
            {"message", fmt::format("Hosted {} login is unavailable in this browser session.", site.label)}};
  }

  site.go_to_site();
  const std::chrono::seconds limit(std::clamp<int64_t>(get_i64(input, "timeout_seconds", 180), 10, 600));
  const auto signed_in = [&] {
    try {
      return site.is_signed_in();
    } catch (const std::exception&) {
      if (page.transport_closed()) throw;
      return false;
    }
  };
  if (wait_for_login(limit, signed_in)) {
    return {{"logged_in", true},
            {"message", fmt::format("{} login detected. Re-run the original tool and continue.", site.label)}};
  }
  return {{"logged_in", false},
          {"timed_out", true},
          {"message", fmt::format("{} login was not detected within {}s. Ask the user to sign in in the connected "
                                  "browser, then call {} again.",
                                  site.label, limit.count(), site.tool)}};
}

}  // namespace vemra
