/*
 * Reads the author's header first and then the note cards, either once or by reading and scrolling
 * in turn. The grid shows many cards again after a scroll, so `SeenCards` lets each through once,
 * in the order of first sight.
 */
#include "sites/xhs/page/profile.h"

#include "async/sleep.h"
#include "sites/xhs/entities/seen_cards.h"

namespace vemra::xhs {
namespace {

constexpr int64_t SCROLL_PIXELS = 900;

std::vector<XhsNoteCard> visible_cards(const XhsPageRuntime& runtime) {
  return parse_cards(runtime.expect_array("profileCards"));
}

std::vector<XhsNoteCard> collect_profile_cards(const XhsPageRuntime& runtime, const GridScrolling& scrolling) {
  std::vector<XhsNoteCard> cards;
  SeenCards seen;
  for (size_t reads = 1, stalls = 0;; ++reads) {
    const size_t known = cards.size();
    for (XhsNoteCard& card : visible_cards(runtime)) {
      if (seen.insert(card)) cards.push_back(std::move(card));
      // Checked after each card, so a full screen cannot overshoot the limit.
      if (cards.size() == scrolling.max_cards) return cards;
    }
    // One new card sets the count back: with `max_stalls` at 2, reads bringing 5, 0, 1, 0 and 0
    // new cards stop after the fifth.
    stalls = cards.size() == known ? stalls + 1 : 0;
    // Tested before scrolling, so the last read is not followed by a useless scroll and pause.
    if (reads == scrolling.max_reads || stalls == scrolling.max_stalls) return cards;
    runtime.page().scroll(SCROLL_PIXELS);
    sleep_for(scrolling.pause);
  }
}

}  // namespace

XhsAuthorProfile read_profile(const XhsPageRuntime& runtime, const std::optional<GridScrolling>& scrolling) {
  XhsAuthorProfile profile = parse_author_profile(runtime.expect_object("profileInfo"));
  if (profile.profile_url.empty()) profile.profile_url = runtime.current_url();
  profile.notes = scrolling ? collect_profile_cards(runtime, *scrolling) : visible_cards(runtime);
  return profile;
}

}  // namespace vemra::xhs
