/*
 * Tells whether the tab is signed in to Instagram, waits for the user to sign in, and words the
 * result for the model. Single readings feed a poll that settles on a state, and both the probe at
 * the start of a run and the waiting tool build on that poll. A hosted browser without interactive
 * sign-in is turned away before the tab is moved. The resulting state picks the note, and a
 * settled "out" also raises a notice.
 */
#include "sites/instagram/sign_in.h"

#include <algorithm>
#include <cstdio>

#include "async/sleep.h"
#include "config/hosts.h"
#include "net/url.h"
#include "sites/common/arguments.h"
#include "sites/common/login_wait.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"

namespace vemra::instagram {
namespace {

constexpr Duration READING_INTERVAL = 400ms;
constexpr Duration STEADY_OUT = 6s;
// Must stay longer than the six seconds for which "out" has to hold, else the probe could hardly
// ever settle on it.
constexpr unsigned PROBE_WINDOW = 8;
// Shorter than those six seconds, as the waiting tool only asks whether the state is "in" and
// treats the others alike.
constexpr unsigned WAIT_WINDOW = 2;

void go_to_instagram(const PageSession& page) {
  ensure_site_page(page, hosts::INSTAGRAM, instagram_url());
}

// Unless the tab shows the login form already.
void open_login_form(const PageSession& page) {
  // A tab that is on the form already is not loaded again.
  if (!instagram_login_form_url(url_if_readable(page))) navigate_https(page, instagram_url());
}

bool hosted_without_sign_in(const PageSession& page) {
  return page.is_remote_browser() && !interactive_remote_login_enabled();
}

Json wait_for_instagram_login(const PageSession& page, const Json& input) {
  if (hosted_without_sign_in(page)) {
    return {{"logged_in", false},
            {"remote_browser", true},
            {"message",
             "Hosted Instagram login is operated by vemra. Tell the user hosted Instagram is temporarily unavailable "
             "and to try again later."}};
  }
  go_to_instagram(page);
  // Asked before the tab is sent to the form, so that a signed-in user's task goes on at once.
  if (poll_instagram_login(page, WAIT_WINDOW) == "in")
    return {{"logged_in", true}, {"message", "Already logged in to Instagram. Continue the original task."}};

  open_login_form(page);
  // Without an argument the limit is 180 seconds; 5 is raised to 10 and 3600 is cut to 600.
  const std::chrono::seconds limit(std::clamp<int64_t>(get_i64(input, "timeout_seconds", 180), 10, 600));
  if (wait_for_login(limit, [&] { return poll_instagram_login(page, WAIT_WINDOW) == "in"; }))
    return {{"logged_in", true}, {"message", "Instagram login detected. Continue the original task."}};
  return {{"logged_in", false},
          {"timed_out", true},
          {"message", fmt::format("Still not logged in to Instagram after {}s. Ask the user to sign in on {} in the "
                                  "connected Chrome, then call wait_for_instagram_login again.",
                                  limit.count(), hosts::INSTAGRAM)}};
}

}  // namespace

std::string read_instagram_login(const PageSession& page) {
  try {
    return string_at(run_site_browser_tool(page, {SITE_ID, "loginState"}), "login").value_or("unknown");
  } catch (const Error& failure) {
    // Only errors caused by a navigation are turned into "unknown"; others go on to the caller.
    if (!is_navigation_in_progress(failure) && !is_evaluation_cut_short_by_navigation(failure)) throw;
    return "unknown";
  }
}

std::string poll_instagram_login(const PageSession& page, unsigned window_seconds) {
  const Instant deadline = deadline_after(std::chrono::seconds(std::max(window_seconds, 1u)));
  // The start of the current unbroken run of "out" readings, empty while there is none.
  std::optional<Instant> out_since;
  while (true) {
    const std::string state = read_instagram_login(page);
    if (state == "in") return state;
    if (state != "out") {
      // Any other reading breaks the run, so the six seconds start again with the next "out".
      out_since.reset();
    } else {
      if (!out_since) out_since = Clock::now();
      if (Clock::now() - *out_since >= STEADY_OUT) return state;
    }
    // An "out" that has not held long enough is reported as "unknown". In a window of 8 seconds, a
    // run that starts at second 1 settles near second 7, but one that starts at second 4 is cut
    // off by the deadline.
    if (Clock::now() >= deadline) return state == "out" ? "unknown" : state;
    sleep_for(READING_INTERVAL);
  }
}

std::string probe_instagram_login(const PageSession& page) {
  if (hosted_without_sign_in(page)) return "remote";
  go_to_instagram(page);
  const std::string state = poll_instagram_login(page, PROBE_WINDOW);
  // Signed out on another page, such as a post, the tab still has to go to the form; otherwise the
  // state can be returned as it is.
  if (state != "out" || instagram_login_form_url(url_if_readable(page))) return state;
  // The page has changed, so the state is polled afresh and the second answer counts, even if it
  // is no longer "out".
  navigate_https(page, instagram_url());
  return poll_instagram_login(page, PROBE_WINDOW);
}

bool instagram_login_form_url(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  if (!parsed) return false;
  // Trailing slashes are cut first, so "/accounts/login/" matches and the home page's "/" becomes
  // empty. A path such as "/p/abc" does not match.
  std::string_view path = parsed->path();
  while (path.ends_with('/')) path.remove_suffix(1);
  return path.empty() || path == "/accounts/login" || path == "/accounts/emailsignup";
}

std::string instagram_login_agent_note(std::string_view state) {
  // This text serves "unknown" and any state not named below, so it must claim neither that the
  // user is signed in nor that they are signed out.
  std::string_view body =
      "Instagram login was not readable yet. After opening Instagram, run the `loginState` browser tool. If `login` is "
      "`out`, tell the user to sign in in the connected Chrome and call `wait_for_instagram_login`. If `login` is "
      "`in`, continue without asking them to sign in.";
  if (state == "in") {
    body =
        "A fresh check just now shows Instagram is already signed in. Ignore any earlier message in this conversation "
        "that said Instagram was signed out or that the user still needs to log in. Do not mention login, do not ask "
        "the user to sign in, and do not call `wait_for_instagram_login`. Continue the task immediately.";
  } else if (state == "out") {
    body =
        "Instagram is signed out in the connected Chrome, and the login page is open. Tell the user, in their "
        "language, to sign in to Instagram in that Chrome window. Then call `wait_for_instagram_login`. Continue the "
        "Instagram part of the task only after it returns `logged_in: true`. Do not treat the login page as an empty "
        "result.";
  } else if (state == "remote") {
    body =
        "This session uses vemra's hosted browser. If Instagram is signed out, tell the user hosted Instagram is "
        "temporarily unavailable and to try again later. Do not ask them to type an Instagram password, and do not "
        "call `wait_for_instagram_login`.";
  }
  return fmt::format("\n\n## Instagram sign-in\n{}\n", body);
}

Tool instagram_wait_for_login_tool(const SharedPage& page) {
  return {.name = "wait_for_instagram_login",
          .description =
              "Call only after loginState has stayed out. If Instagram is already signed in, do not call this and do "
              "not ask the user to log in. When it is called, it opens the Instagram login page and waits until they "
              "sign in. Returns logged_in true when done, or logged_in false on timeout. Do not ask the user to type "
              "a password into a hosted browser.",
          .input_schema = {{"type", "object"},
                           {"properties",
                            {{"timeout_seconds",
                              {{"type", "integer"},
                               {"description", "Seconds to wait before returning (default 180, max 600)."}}}}}},
          .call = [page](const Json& input, const ToolContext&) {
            // The callable keeps its own SharedPage, because it runs after this function has
            // returned.
            return json_result(wait_for_instagram_login(*page, input));
          }};
}

RunSignIn instagram_run_sign_in(const SharedPage& page, bool probe) {
  // Stays "unknown" if no probe was asked for or the probe failed, which selects the note that has
  // the model check for itself.
  std::string state = "unknown";
  if (probe) {
    // A failed probe is only logged, so it does not stop the run from starting.
    try {
      state = probe_instagram_login(*page);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "instagram login probe failed: %s\n", failure.what());
    }
  }
  // Only "out" raises the notice; "remote" gets a note alone, since the user can't sign in there.
  return {.note = instagram_login_agent_note(state),
          .notice = state == "out" ? std::optional<std::string>("instagram_login_required") : std::nullopt};
}

}  // namespace vemra::instagram
