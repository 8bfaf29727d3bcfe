/*
 * Keeps the tab on the site and answers whether the user is signed in. The checks that may meet a
 * foreign tab go through `ensure_xhs` first, which either throws or loads the home page;
 * `is_logged_in` asks the page directly.
 */
#include "sites/xhs/page/runtime.h"

#include "sites/xhs/entities/addresses.h"
#include "util/error.h"

namespace vemra::xhs {
namespace {

constexpr Duration SIDEBAR_WAIT = 6s;

}  // namespace

XhsPageRuntime::XhsPageRuntime(const PageSession& page, const MediaProcessor* media) : SitePage(SITE_ID, page, media) {}

void XhsPageRuntime::ensure_xhs(Navigation navigation) const {
  const std::string url = current_url();
  if (is_xhs_url(url)) return;
  if (navigation == Navigation::Forbidden)
    throw Error("Current page is not Xiaohongshu: {}", url.empty() ? "unknown" : url);
  page().navigate(xhs_home_url());
}

bool XhsPageRuntime::login_gate(Navigation navigation) const {
  ensure_xhs(navigation);
  // "unknown" keeps the polling going. If it is still there after six seconds, it is not "out",
  // and the gate stays open.
  const auto is_decided = [](const Json& state) { return state.contains("login") && state["login"] != "unknown"; };
  return text_at(read_until("loginState", SIDEBAR_WAIT, 200ms, is_decided), "login") == "out";
}

bool XhsPageRuntime::is_logged_in() const {
  return text_at(expect_object("loginState"), "login") == "in";
}

Json XhsPageRuntime::detect_state() const {
  ensure_xhs();
  return expect_object("pageState");
}

// The runtime gets a pointer into `media`, so the optional must outlive it and keep its value.
XhsPageRuntime runtime_with(const PageSession& page, const std::optional<MediaProcessor>& media) {
  return XhsPageRuntime(page, media ? &*media : nullptr);
}

}  // namespace vemra::xhs
