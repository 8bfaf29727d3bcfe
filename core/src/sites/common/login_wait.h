// Waiting for the user to sign in to a site, in a local browser or a hosted one.
#pragma once

#include <functional>
#include <string_view>

#include "async/clock.h"
#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra {

inline constexpr std::string_view REMOTE_LOGIN_UNAVAILABLE =
    "the hosted browser's shared login is unavailable — a vemra-side issue, not something the user can fix. Tell the "
    "user remote browsing is temporarily unavailable and to try again later; do NOT ask them to scan a QR and do NOT "
    "call wait_for_login.";

// The loop of every wait-for-login tool. Asks at once and then every two seconds, and answers whether the user signed
// in within `limit`.
bool wait_for_login(Duration limit, const std::function<bool()>& is_signed_in);

// Whether a person can sign in inside a hosted browser: VEMRA_REMOTE_LOGIN_MODE is "interactive".
bool interactive_remote_login_enabled();

// Adds to a "login_required" result from the hosted browser whether anybody can sign in there.
Json annotate_remote_login_gate(const PageSession& page, Json result);

struct SiteLogin {
  // Named in the answer that asks the user to sign in.
  std::string_view host;
  // Must not throw: a page that cannot be asked, as right after a sign-in, counts as signed out.
  std::function<bool()> is_signed_in;
  // Takes a tab that is off the site to it.
  std::function<void()> go_to_site;
};

// A site whose wait-for-login tool is its own, as `wait_for_x_login` is.
struct SiteSignIn {
  // Names the site in every answer, as in "X login detected."
  std::string_view label;
  // The tool that the time-out asks the model to call again.
  std::string_view tool;
  // Takes a tab that is off the site to it. A failure ends the wait.
  std::function<void()> go_to_site;
  // Reads the page's sign-in state, as `reads_signed_in` decides. A failure counts as signed out while the tab's
  // connection lives, and ends the wait once it has closed.
  std::function<bool()> is_signed_in;
};

// Whether a page state says that an account is signed in: `authenticated` is true and `login_required` is not.
bool reads_signed_in(const Json& state);

// The answer of a site's own wait-for-login tool, which waits `timeout_seconds` of its input (an integer, else 180;
// within 10 to 600). It checks at once, every two seconds, and once more at the deadline. Gives {logged_in, message},
// with `timed_out` or `remote_browser` where they apply.
Json wait_for_site_login(const PageSession& page, const Json& input, const SiteSignIn& site);

// The answer of a site's `wait_for_login` tool, which waits `timeout_seconds` of its input (180, within 10 to 600).
// Gives {logged_in, message}, with `timed_out` or `remote_browser` where they apply.
Json wait_for_login_answer(const PageSession& page, const Json& input, const SiteLogin& login);

}  // namespace vemra
