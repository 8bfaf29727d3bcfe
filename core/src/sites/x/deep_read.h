// Reading the posts of a list in depth: each is opened by a trusted click on its timestamp in the list, never by its
// address, read with its replies, and the list is brought back to where it was before the next one.
#pragma once

#include <cstdint>
#include <string_view>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra::x {

// Search tabs whose results are posts.
bool x_search_deep_read_supported(std::string_view filter);
// The point to click on a located card, only when it is owned by the expected post. Throws otherwise.
Json validated_x_post_click_target(const Json& target, std::string_view post_id);
Json x_clicked_post_result(std::string_view post_id, std::string_view source_url, Json entity, Json comments,
                           Json state, Json stage_errors, Json close);
// {ok, requested, attempted, completed} of a deep read of `posts`.
Json x_deep_read_status(const Json& posts, const Json& deep_posts, int64_t requested);
// Whether the page after a step back is the same list: same address, healthy, same query or profile.
bool x_source_surface_identity_matches(std::string_view source_url, const Json& source, std::string_view current_url,
                                       const Json& current);
// Whether one post that was in view before is in view again.
bool x_source_surface_anchor_matches(const Json& source, const Json& current);

// Takes the tab back to the list that `source` describes and to its scroll offset. The answer's `ok` says whether the
// list may be clicked from again.
Json restore_x_source_surface(const PageSession& page, std::string_view source_url, const Json& source,
                              double wait_seconds);

// One record a post tried, in the list's order, ending after a post whose list was not restored. Never throws.
Json read_clicked_x_posts(const SharedPage& page, const ToolContext& context, const Json& posts, int64_t deep,
                          int64_t num_comments, double wait_seconds);

}  // namespace vemra::x
