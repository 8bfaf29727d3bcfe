// Reading a post that a grid on screen shows as a card: one trusted click on the card, never its address, then the
// post and its comments, and the grid closed back into view.
#pragma once

#include <string_view>
#include <utility>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"

namespace vemra::instagram {

// A record with `navigation_policy` "card_click_only": {ok, shortcode, source_url, open_strategy, entity, comments,
// close}, or a failure with its `reason`. It throws only where nothing was clicked yet.
Json read_clicked_instagram_post(const SharedPage& page, const ToolContext& context, std::string_view shortcode,
                                 size_t num_comments, double wait_seconds);
// The card's last probe, after scrolling the grid for it where it is not on the page yet.
Json locate_instagram_post_card(const PageSession& page, const Json& card);
// The point to click, only for a card whose hit test landed on it and whose address names the expected post.
std::pair<double, double> validated_instagram_click_target(const Json& target, std::string_view shortcode);

}  // namespace vemra::instagram
