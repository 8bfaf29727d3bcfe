// The board of favourite albums: the way to it, and its cards.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// Clicks "我", "收藏" and "专辑", confirming each by the address. Gives a failure object unless the board is then open.
std::optional<Json> prepare_favorite_board(const XhsPageRuntime& runtime);

// Each {board_id, name, note_count, href, x, y, in_view}, once those in view have stopped moving or `timeout` has
// passed.
Json::array_t stable_album_cards(const XhsPageRuntime& runtime, Duration timeout);
void scroll_board(const XhsPageRuntime& runtime);
// Scrolls down the board and gives {board_id, name, note_count} for every album on the way.
Json::array_t collect_album_summaries(const XhsPageRuntime& runtime);

using UrlTest = std::function<bool(std::string_view url)>;

// Whether the tab's address comes to pass `test`.
bool wait_for_url(const XhsPageRuntime& runtime, const UrlTest& test, Duration timeout);

}  // namespace vemra::xhs
