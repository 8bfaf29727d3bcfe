// The two pages that a scan reaches by their address. Each step waits until the page shows what it should, and gives
// {ok, url, reason}.
#pragma once

#include <string>
#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// The reason is "login_required", "navigation_failed", "not_note_detail" or a block. A malformed id is an error.
Json open_note_direct(XhsPageRuntime& runtime, std::string_view note_id, std::string_view xsec_token);
// The same with "not_profile_page" and "page_access_failed". It goes nowhere unless the user is signed in.
Json open_profile(const XhsPageRuntime& runtime, std::string_view author_id);

}  // namespace vemra::xhs
