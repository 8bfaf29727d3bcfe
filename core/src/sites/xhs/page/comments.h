// The comments of the open note. Each is {comment_id, username, author_id, author_url, text, likes, like_count, time,
// is_author_reply, is_pinned, reply_count, sub_comments}, and the hottest come first. A count of zero or less means
// all.
#pragma once

#include <cstdint>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// Those that are loaded now.
Json::array_t extract_comments(const XhsPageRuntime& runtime, int64_t max_comments);

// Unfolds replies and scrolls until `budget` comments and replies are loaded, there are no more, or `wait` has passed.
// Gives {ok, comments, loaded_primary, loaded_total, returned_total, rounds, stop_reason, ready}, and fails only when
// the tab is off the site.
Json load_comments(const XhsPageRuntime& runtime, int64_t budget, Duration wait);

// {ok, container, delta, error}
Json scroll_in_note(const XhsPageRuntime& runtime, int64_t pixels);

// The first `budget` of the comments and their replies.
Json::array_t trim_comments_to_budget(Json::array_t comments, int64_t budget);

}  // namespace vemra::xhs
