// An opened post, read until its details have arrived, and made into the compact record that the tools return.
#pragma once

#include <string>
#include <string_view>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"

namespace vemra::instagram {

// Reads the open post every 400 ms, each reading archived, until it names its author and date and, for a Reel, a
// playable video and its likes; at most `seconds` within 1 to 12. Gives the last reading.
Json wait_for_post_media(const SharedPage& page, const ToolContext& context, std::string_view fallback_video,
                         double seconds);
// The record of a reading whose `ok` is not false, else {ok: false, id, reason}. `fallback_video` is an earlier
// sighting of the post's file, which stands in for a fragment that the player holds.
Json compact_opened_post(std::string_view id, const Json& reading, const Json& comments,
                         std::string_view fallback_video);
Json compact_comment(const Json& comment);
// A comment's text without the control line ("2w 3 likes Reply") that the page puts under it.
std::string comment_body(std::string_view text);

}  // namespace vemra::instagram
