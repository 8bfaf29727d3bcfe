/*
 * Opens a note or an author's page by its address and checks that the tab really got there. Both
 * public functions build a path and hand it to `open_page`, which navigates, and then `await_page`
 * polls the page's own state until the wanted page or a login wall shows. A `Destination` holds
 * what differs between the two: the state to look for, the reason to report and whether a wall
 * matters.
 */
#include "sites/xhs/page/navigation.h"

#include <algorithm>

#include "async/sleep.h"
#include "net/url.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/diagnostics.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration LOAD_TIMEOUT = 60s;
constexpr Duration PAGE_WAIT = 8s;
constexpr Duration PROFILE_CONTENT_WAIT = 5s;
constexpr Duration PAGE_POLL = 300ms;

struct Destination {
  std::string_view state;
  std::string_view missed_reason;
  // Whether arriving counts as success even while the page asks for a login.
  bool readable_behind_wall = false;
};

constexpr Destination NOTE_PAGE{"note_detail", "not_note_detail"};
constexpr Destination PROFILE_PAGE{"profile_page", "not_profile_page", true};

Json await_page(const XhsPageRuntime& runtime, const Destination& destination) {
  const auto arrived = [&](const Json& state) { return text_at(state, "state") == destination.state; };
  // A login wall ends the polling too, so a signed-out user does not cost the full eight seconds.
  const Json last = runtime.read_until("pageState", PAGE_WAIT, PAGE_POLL, [&](const Json& state) {
    return arrived(state) || is_true_at(state, "login_required");
  });

  const bool walled = is_true_at(last, "login_required");
  const std::string url = runtime.current_url();
  // With a wall up, a profile that has arrived is ok, while a note that has arrived fails with
  // "login_required".
  if (arrived(last) && (!walled || destination.readable_behind_wall))
    return {{"ok", true}, {"url", url}, {"reason", ""}};
  return diagnosed(runtime,
                   {{"ok", false}, {"url", url}, {"reason", walled ? "login_required" : destination.missed_reason}});
}

Json open_page(const XhsPageRuntime& runtime, std::string_view path, const Destination& destination) {
  // Null means that the navigation went through; anything else is the finished failure, and the
  // page is then not polled.
  const Json failure = result_or_failure(runtime, {{"reason", "navigation_failed"}}, [&] {
    runtime.page().navigate(xhs_url(path), LOAD_TIMEOUT);
    return Json();
  });
  return failure.is_null() ? await_page(runtime, destination) : failure;
}

// A profile is known by its address, before anything is drawn. An author without notes costs the whole wait.
void await_profile_content(const XhsPageRuntime& runtime) {
  poll_until(PROFILE_CONTENT_WAIT, PAGE_POLL, [&] {
    return !runtime.expect_array("profileCards").empty() &&
           non_blank_at(runtime.expect_object("profileInfo"), "display_name");
  });
}

}  // namespace

Json open_note_direct(XhsPageRuntime& runtime, std::string_view note_id, std::string_view xsec_token) {
  // The id goes into the path unencoded, so nothing but letters and digits may pass.
  if (note_id.empty() || !std::ranges::all_of(note_id, is_ascii_alphanumeric)) {
    throw Error("note_id must be non-empty ASCII letters/digits");
  }
  if (xsec_token.empty()) throw Error("xsec_token is required");
  runtime.ensure_xhs(Navigation::Allowed);
  // Forgotten so that reading the same note after this fresh load is not taken for a repeat.
  runtime.set_last_note_id("");
  const std::string query = form_encode({{"xsec_token", std::string(xsec_token)}, {"xsec_source", "pc_search"}});
  return open_page(runtime, fmt::format("/explore/{}?{}", note_id, query), NOTE_PAGE);
}

Json open_profile(const XhsPageRuntime& runtime, std::string_view author_id) {
  if (author_id.empty()) throw Error("author id is required");
  if (const Json gate = pass_login_gate(runtime); !is_ok(gate)) return gate;
  Json open = open_page(runtime, "/user/profile/" + percent_encode(author_id), PROFILE_PAGE);
  // The outcome is not looked at: a profile whose cards never come is still open.
  if (is_ok(open)) await_profile_content(runtime);
  return open;
}

}  // namespace vemra::xhs
