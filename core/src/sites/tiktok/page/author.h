// Reading a creator: the profile page and the cards of its grid.
#pragma once

#include <optional>
#include <string_view>

#include "sites/common/page/site_page.h"

namespace vemra::tiktok {

// {ok: true, profile}, with the first screen's cards, or with up to `wanted` gathered by scrolling; or a refusal
// {ok: false, reason, state}, or "author_videos_incomplete" with `missing` and `profile` when `wanted` found none.
Json read_author(const SitePage& page, std::string_view locator, std::optional<size_t> wanted, double wait_seconds);

}  // namespace vemra::tiktok
