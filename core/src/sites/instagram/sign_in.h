// Whether the user is signed in to Instagram in the tab, and what the model is told of it.
#pragma once

#include <string>
#include <string_view>

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"
#include "sites/common/adapter.h"

namespace vemra::instagram {

// "in", "out" or "unknown" as the tab shows it now. A reading that a navigation cuts short, as the reload after a
// sign-in may, is "unknown": the page that was asked is gone, and the next has yet to say.
std::string read_instagram_login(const PageSession& page);
// "in", "out" or "unknown", read every 400 ms for `window_seconds` (at least one). "out" counts only once it has held
// for six seconds, so that a page still loading is never taken for a signed-out one.
std::string poll_instagram_login(const PageSession& page, unsigned window_seconds);
// Once for a run: "remote" for a hosted browser where nobody can sign in; else the tab is taken to the site, and a
// signed-out one on to the login form, so that the note which says that it is open is true.
std::string probe_instagram_login(const PageSession& page);
// Whether the address is the home page, "/accounts/login" or "/accounts/emailsignup", which a signed-out visitor sees
// as the login form.
bool instagram_login_form_url(std::string_view url);
// The section of a run's instructions for a sign-in state.
std::string instagram_login_agent_note(std::string_view state);

Tool instagram_wait_for_login_tool(const SharedPage& page);

// The probe and note of a task's run, for the registry's row.
RunSignIn instagram_run_sign_in(const SharedPage& page, bool probe);

}  // namespace vemra::instagram
