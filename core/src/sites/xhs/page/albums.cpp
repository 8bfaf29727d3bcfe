/*
 * Finds a favourite album on the board by name, opens it with a click and loads its notes by
 * scrolling; it can also list the albums there are. Both entry points first call
 * prepare_favorite_board and hand back its failure object unchanged. Collecting then goes from
 * card to click to address check to load loop, and each step reads what the previous one left in
 * the tab, so the order cannot change. Nothing is kept between calls but the state of the tab
 * itself.
 */
#include "sites/xhs/page/albums.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/entities/card.h"
#include "sites/xhs/page/album_board.h"
#include "sites/xhs/page/diagnostics.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// A round may wait for CARD_LAYOUT_WAIT, so a name that is not on the board can take about 30 s
// before the search gives up.
constexpr int SEARCH_ROUNDS = 5;
constexpr Duration CARD_LAYOUT_WAIT = 6s;
constexpr Duration ALBUM_PAGE_WAIT = 8s;
constexpr Duration ALBUM_PAGE_POLL = 300ms;
// Until then an album without notes may just not have loaded them.
constexpr Duration EMPTY_ALBUM_WAIT = 1500ms;
constexpr size_t MAX_NOTES = 100;
constexpr int64_t SCROLL_STEP = 900;
constexpr Duration SCROLL_PAUSE = 900ms;
constexpr int MAX_STALLED_READS = 3;

// Drops the white space inside the name too, so "My Album" and "MyAlbum" are equal here, while
// upper and lower case still differ.
std::string compact_name(std::string_view name) {
  return join(split_whitespace(name), "");
}

// The album's click target, once two different readings agree on where it is.
std::optional<Json> find_favorite_album(const XhsPageRuntime& runtime, std::string_view name) {
  const auto name_of = [](const Json& card) { return compact_name(text_at(card, "name")); };
  for (int round = 0; round < SEARCH_ROUNDS; ++round) {
    const Json::array_t cards = stable_album_cards(runtime, CARD_LAYOUT_WAIT);
    const auto card = std::ranges::find(cards, compact_name(name), name_of);
    // A card outside the viewport is treated like a missing one: the board scrolls and the next
    // round reads the cards afresh, since the old positions no longer hold.
    if (card == cards.end() || !is_true_at(*card, "in_view")) {
      scroll_board(runtime);
      continue;
    }
    Json target = runtime.expect_object("albumCard", Json{{"name", name}});
    // Another round would not settle which album is meant, so the search ends and the caller
    // reports the album as not found.
    if (text_at(target, "error") == "album_ambiguous") break;
    // If the two readings disagree, the card may still be moving. The round is then used up
    // without scrolling, and the board is read again.
    if (is_ok(target) && points_match(target, *card)) return target;
  }
  return std::nullopt;
}

size_t note_count(const Json& album_page) {
  return array_at(album_page, "notes").size();
}

// The album's page once it has `target` notes, has no more, or has stopped loading.
Json load_open_album(const XhsPageRuntime& runtime, size_t target) {
  const Instant start = Clock::now();
  // Notes end the wait at once. A page with a name but neither notes nor more to load is accepted
  // only after EMPTY_ALBUM_WAIT, and one that has no name yet is polled further.
  Json album_page = runtime.read_until("albumNotes", ALBUM_PAGE_WAIT, ALBUM_PAGE_POLL, [&](const Json& page) {
    const bool looks_empty = !is_true_at(page, "has_more") && !text_at(page, "name").empty();
    return note_count(page) > 0 || (looks_empty && Clock::now() - start > EMPTY_ALBUM_WAIT);
  });
  // Only readings without growth in a row count as stalls. With a target of 50 and counts of 20,
  // 40, 40 and 60, `stalls` goes 0, 0, 1, 0 and the loop ends because 60 covers the target.
  for (int stalls = 0;
       note_count(album_page) < target && is_true_at(album_page, "has_more") && stalls < MAX_STALLED_READS;) {
    const size_t previous_count = note_count(album_page);
    runtime.page().scroll(SCROLL_STEP);
    sleep_for(SCROLL_PAUSE);
    album_page = runtime.expect_object("albumNotes");
    stalls = note_count(album_page) > previous_count ? 0 : stalls + 1;
  }
  return album_page;
}

Json collect_open_album(const XhsPageRuntime& runtime, std::string_view name, std::string_view board_id,
                        std::optional<size_t> limit) {
  // No limit gives 100, a limit of 0 gives 1 and a limit of 250 gives 100.
  const size_t target = std::clamp<size_t>(limit.value_or(MAX_NOTES), 1, MAX_NOTES);
  const Json page = load_open_album(runtime, target);
  auto cards = parse_cards(member(page, "notes"));
  // Has to be worked out before the cut below, which removes the surplus cards that show there is
  // more.
  const bool has_more = cards.size() > target || is_true_at(page, "has_more");
  cards.resize(std::min(cards.size(), target));

  const Json album = {{"name", string_at(page, "name").value_or(std::string(name))},
                      {"board_id", board_id},
                      {"url", text_at(page, "url")},
                      {"declared_count", text_at(page, "declared_count")},
                      {"collected", cards.size()}};
  Json result = {{"album", album}, {"notes", cards}, {"has_more", has_more}};
  // A caller who set a limit and got that many cards has a complete answer, even if the album goes
  // on. With a limit of 20, 15 cards and more to come is a failure, while 20 cards is not.
  if (has_more && (!limit || cards.size() < target)) result.update({{"ok", false}, {"reason", "album_incomplete"}});
  return result;
}

}  // namespace

Json list_favorite_albums(const XhsPageRuntime& runtime) {
  if (auto failure = prepare_favorite_board(runtime)) return std::move(*failure);
  return {{"albums", collect_album_summaries(runtime)}};
}

Json collect_favorite_album(const XhsPageRuntime& runtime, std::string_view name, std::optional<size_t> limit) {
  name = trim(name);
  // A missing name is the caller's mistake and throws before the tab is touched, whereas what goes
  // wrong on the page comes back as an object with a reason.
  if (name.empty()) throw Error("album name is required");
  if (auto failure = prepare_favorite_board(runtime)) return std::move(*failure);

  const auto target = find_favorite_album(runtime, name);
  if (!target) {
    return {{"ok", false},
            {"reason", "album_not_found"},
            {"album", name},
            {"albums", collect_album_summaries(runtime)},
            {"url", runtime.current_url()}};
  }
  runtime.click(*target);
  const std::string& board_id = text_at(*target, "board_id");
  const auto is_album_page = [&](std::string_view url) { return is_board_root(url, board_id); };
  // Without an id no address could confirm the click, so that case fails at once instead of
  // waiting for ALBUM_PAGE_WAIT.
  if (board_id.empty() || !wait_for_url(runtime, is_album_page, ALBUM_PAGE_WAIT)) {
    return diagnosed(runtime, {{"ok", false},
                               {"reason", "album_not_open"},
                               {"album", name},
                               {"board_id", board_id},
                               {"url", runtime.current_url()}});
  }
  return collect_open_album(runtime, name, board_id, limit);
}

}  // namespace vemra::xhs
