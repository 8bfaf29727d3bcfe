// The cards of the feed that the tab shows.
#pragma once

#include <vector>

#include "sites/xhs/entities/card.h"
#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

enum class FeedScroll { ToBottom, NudgeUp };

// Those that are loaded now.
std::vector<XhsNoteCard> extract_search_cards(const XhsPageRuntime& runtime);
// Scrolls until there are `limit` cards or the feed stops growing.
std::vector<XhsNoteCard> collect_search_cards(const XhsPageRuntime& runtime, size_t limit);

// {ok, container, before, after, moved, scroll_height, inner_height}
Json scroll_feed(const XhsPageRuntime& runtime, FeedScroll scroll);
// The cards, once there are more than `previous_count` or `timeout` has passed.
std::vector<XhsNoteCard> wait_for_card_growth(const XhsPageRuntime& runtime, size_t previous_count, Duration timeout);

}  // namespace vemra::xhs
