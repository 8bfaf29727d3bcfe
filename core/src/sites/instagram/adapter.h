#pragma once

#include "sites/common/adapter.h"

namespace vemra::instagram {

// The full set, in the order of the registry: search, search_accounts, profile, get_posts, comment, page_state and
// wait_for_instagram_login.
Tools instagram_tools(const SharedPage& page);
// `base` and then the site's knowledge note.
std::string instagram_agent_instructions(std::string_view base);

// The site's row in the registry.
NativeSiteAdapter native_adapter();

}  // namespace vemra::instagram
