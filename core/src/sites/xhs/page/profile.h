// Reading the profile page that the tab shows.
#pragma once

#include <cstdint>
#include <optional>

#include "sites/xhs/entities/author_profile.h"
#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// The grid loads lazily. It is read and scrolled in turn until one of these ends that.
struct GridScrolling {
  size_t max_cards = 0;
  size_t max_reads = SIZE_MAX;
  // Reads in a row that bring no new card.
  size_t max_stalls = SIZE_MAX;
  Duration pause{};
};

// The header and the cards. Without `scrolling` they are those of the first screen.
XhsAuthorProfile read_profile(const XhsPageRuntime& runtime, const std::optional<GridScrolling>& scrolling);

}  // namespace vemra::xhs
