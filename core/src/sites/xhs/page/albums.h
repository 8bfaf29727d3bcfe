// The signed-in account's favourite albums, which are reached by clicks alone. A step that cannot be confirmed gives
// {ok: false, reason}, never an empty list.
#pragma once

#include <optional>
#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// {albums: [{board_id, name, note_count}]}
Json list_favorite_albums(const XhsPageRuntime& runtime);

// {album, notes, has_more}, with at most 100 cards. One that stopped short also has `ok` false and the reason
// "album_incomplete". When no album has that name, white space aside, the failure lists the `albums` that exist.
Json collect_favorite_album(const XhsPageRuntime& runtime, std::string_view name, std::optional<size_t> limit);

}  // namespace vemra::xhs
