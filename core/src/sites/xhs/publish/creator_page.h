// Reading the creator site. Nothing here clicks, types or navigates.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cdp/page/page_session.h"
#include "sites/common/actions/receipt.h"

namespace vemra::xhs {

inline constexpr Duration CREATOR_LOAD_TIMEOUT = 60s;
inline constexpr Duration CREATOR_POLL = 500ms;

// "https://CREATOR_HOST" and then `path`.
std::string creator_url(std::string_view path);
std::string publish_page_url();
// The expression that calls a function of scripts/creator.ts. `argument` is script text.
std::string creator_script(std::string_view function, std::string_view argument = "");

// The account, the form and its pictures as scripts/state.ts reads them, and the tab's `browser_context_id`.
Json creator_state(const PageSession& page);
// The first state that meets `condition`. A read that fails is tried again, and a login prompt fails at once.
Json wait_for_state(const PageSession& page, Duration limit, std::string_view label,
                    const std::function<bool(const Json&)>& condition);
Json wait_for_creator(const PageSession& page, Duration limit = 30s);

// The page shows no account id, so the id is a fingerprint of the browser profile, the name and the avatar.
ActionActor actor_from_state(const Json& state);

// The final publish button, with its `backend_node_id`, `x` and `y`. Fails unless a click there would press it.
Json find_publish_control(const PageSession& page);

}  // namespace vemra::xhs
