/*
 * Reads the note cards of the feed and scrolls for more. Each round of collect_search_cards
 * scrolls and then polls until the number of cards exceeds the count taken before the round.
 */
#include "sites/xhs/page/cards.h"

#include "async/sleep.h"

namespace vemra::xhs {
namespace {

constexpr Duration PAUSE_BEFORE_SCROLL = 1500ms;
constexpr Duration GROWTH_WAIT = 5s;
constexpr Duration GROWTH_POLL = 400ms;
constexpr int MAX_STALLED_ROUNDS = 3;

}  // namespace

std::vector<XhsNoteCard> extract_search_cards(const XhsPageRuntime& runtime) {
  runtime.ensure_xhs();
  return parse_cards(runtime.expect_array("searchCards"));
}

std::vector<XhsNoteCard> collect_search_cards(const XhsPageRuntime& runtime, size_t limit) {
  auto cards = extract_search_cards(runtime);
  // Three rounds in a row without growth end the loop. Such a round pauses once and waits out
  // GROWTH_WAIT twice, so a feed that has ended costs about 35 s.
  for (int stalls = 0; cards.size() < limit && stalls < MAX_STALLED_ROUNDS;) {
    const size_t previous_count = cards.size();
    sleep_for(PAUSE_BEFORE_SCROLL);
    // A feed that is at its bottom already loads only when it moves again.
    for (const FeedScroll scroll : {FeedScroll::ToBottom, FeedScroll::NudgeUp}) {
      scroll_feed(runtime, scroll);
      cards = wait_for_card_growth(runtime, previous_count, GROWTH_WAIT);
      if (cards.size() > previous_count) break;
    }
    stalls = cards.size() > previous_count ? 0 : stalls + 1;
  }
  // The smaller of the two sizes is taken because resize would otherwise pad a short list with
  // empty cards.
  cards.resize(std::min(cards.size(), limit));
  return cards;
}

Json scroll_feed(const XhsPageRuntime& runtime, FeedScroll scroll) {
  runtime.ensure_xhs();
  return runtime.expect_object("scrollFeed", Json{{"nudge_up", scroll == FeedScroll::NudgeUp}});
}

std::vector<XhsNoteCard> wait_for_card_growth(const XhsPageRuntime& runtime, size_t previous_count, Duration timeout) {
  const Instant deadline = deadline_after(timeout);
  while (true) {
    // Sleeping comes first, so even a zero timeout gives the page one pause and one reading.
    sleep_for(GROWTH_POLL);
    auto cards = extract_search_cards(runtime);
    if (cards.size() > previous_count || Clock::now() >= deadline) return cards;
  }
}

}  // namespace vemra::xhs
