/*
 * Leads a page to the album board among the user's own favorites and reads the albums there.
 * `prepare_favorite_board` passes the login gate, opens the profile and then the two tabs, and
 * stops at the first step that fails; it gives that failure as JSON, or nothing when the board is
 * open. `collect_album_summaries` works on the open board, taking turns between reading and
 * scrolling. Positions are read until they hold still, because clicks go to points on the page.
 */
#include "sites/xhs/page/album_board.h"

#include <set>

#include "async/sleep.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/diagnostics.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration URL_POLL = 300ms;
constexpr Duration LAYOUT_POLL = 400ms;
constexpr Duration REREAD_DELAY = 150ms;
constexpr Duration PROFILE_WAIT = 8s;
constexpr int TAB_ATTEMPTS = 5;
constexpr Duration TAB_LAYOUT_WAIT = 6s;
constexpr Duration TAB_URL_WAIT = 3s;
constexpr int COLLECTION_ROUNDS = 6;
constexpr int MAX_STALLED_ROUNDS = 2;
constexpr Duration CARD_LAYOUT_WAIT = 4s;
constexpr int64_t SCROLL_STEP = 800;
constexpr Duration SCROLL_PAUSE = 700ms;

std::string place_of(const Json& target, std::string_view name_key) {
  return fmt::format("{}@{},{}|", text_at(target, name_key), number_at(target, "x").value_or(0),
                     number_at(target, "y").value_or(0));
}

// Whether two readings in a row come to give the same layout, so that nothing is clicked while it still moves. An empty
// layout means that the target is not there yet.
bool await_still_layout(Duration timeout, const std::function<std::string()>& read_layout) {
  std::string previous;
  return poll_until(timeout, LAYOUT_POLL, [&] {
    const std::string layout = read_layout();
    // `exchange` stores the new layout and gives back the last one. Readings of "", "A", "B", "B"
    // end the wait at the fourth; two empty ones in a row do not.
    return std::exchange(previous, layout) == layout && !layout.empty();
  });
}

Json failure_here(const XhsPageRuntime& runtime, std::string_view reason) {
  return {{"ok", false}, {"reason", reason}, {"url", runtime.current_url()}};
}

// Nothing means that the way is free. An exception from the gate is reported as a page failure,
// apart from a login that is required.
std::optional<Json> pass_login_gate(const XhsPageRuntime& runtime) {
  try {
    if (!runtime.login_gate(Navigation::Allowed)) return std::nullopt;
  } catch (const std::exception& failure) {
    return diagnosed(runtime, {{"ok", false}, {"reason", "page_access_failed"}, {"error", failure.what()}});
  }
  return failure_here(runtime, "login_required");
}

std::optional<Json> open_own_profile(const XhsPageRuntime& runtime) {
  Json entry = runtime.expect_object("sidebarMe");
  if (!is_ok(entry)) return Json{{"ok", false}, {"reason", "me_not_found"}, {"error", text_at(entry, "error")}};
  // Reads the entry again after a moment, in case it has moved, and keeps the first reading if the
  // second fails.
  sleep_for(REREAD_DELAY);
  if (Json fresh = runtime.expect_object("sidebarMe"); is_ok(fresh)) entry = std::move(fresh);
  runtime.click(entry);

  const std::string& profile_id = text_at(entry, "profile_id");
  const auto is_profile = [&](std::string_view url) { return contains(url, "/user/profile/" + profile_id); };
  // Without an id the test would accept any profile's address, so the step then counts as failed
  // although the click was made.
  if (!profile_id.empty() && wait_for_url(runtime, is_profile, PROFILE_WAIT)) return std::nullopt;
  return diagnosed(runtime, failure_here(runtime, "profile_not_open"));
}

// Both give the point to click, or null.

Json aim_at_favorites_tab(const XhsPageRuntime& runtime) {
  // Keeps the latest reading, so after a successful wait it is the one whose layout matched the
  // reading before.
  Json tab;
  const bool is_still = await_still_layout(TAB_LAYOUT_WAIT, [&] {
    tab = runtime.expect_object("profileTab", Json{{"label", "收藏"}});
    return is_ok(tab) ? place_of(tab, "label") : "";
  });
  return is_still ? tab : Json();
}

Json albums_subtab(const Json& subtabs) {
  for (const Json& tab : array_at(subtabs, "tabs")) {
    // The two labels differ only in their dot character, and either is accepted.
    if (text_at(tab, "text").starts_with("专辑・") || text_at(tab, "text").starts_with("专辑·")) return tab;
  }
  return {};
}

// The layout covers all subtabs, so a neighbor that still moves prolongs the wait. It stays empty
// until the albums subtab is among them.
Json aim_at_albums_subtab(const XhsPageRuntime& runtime) {
  Json subtabs;
  const bool is_still = await_still_layout(TAB_LAYOUT_WAIT, [&] {
    subtabs = runtime.expect_object("profileSubtabs");
    std::string layout;
    for (const Json& tab : array_at(subtabs, "tabs")) layout += place_of(tab, "text");
    return albums_subtab(subtabs).is_null() ? "" : layout;
  });
  if (!is_still) return {};
  const Json fresh = albums_subtab(runtime.expect_object("profileSubtabs"));
  // One more reading has to agree with the settled one. If it does not, null sends `open_tab` into
  // another attempt.
  return points_match(fresh, albums_subtab(subtabs)) ? fresh : Json();
}

// One tab on the way to the board: how to find its point, how to tell that it is open, and what to
// report if it is not.
struct ProfileTab {
  Json (*aim)(const XhsPageRuntime&);
  // What the address holds once the tab is open.
  std::string_view query_key;
  std::string_view query_value;
  std::string_view failure_reason;
};

// Opened from top to bottom, the favorites tab before its albums subtab.
constexpr ProfileTab TABS_TO_BOARD[] = {
    {aim_at_favorites_tab, "tab", "fav", "favorites_tab_not_open"},
    {aim_at_albums_subtab, "subTab", "board", "album_tab_not_open"},
};

// A tab that is already open is not clicked. A target that is not found uses up an attempt too, so
// the loop ends after five in any case.
bool open_tab(const XhsPageRuntime& runtime, const ProfileTab& tab) {
  const auto is_open = [&](std::string_view url) { return url_contains_query(url, tab.query_key, tab.query_value); };
  if (is_open(runtime.current_url())) return true;
  for (int attempt = 0; attempt < TAB_ATTEMPTS; ++attempt) {
    const Json point = tab.aim(runtime);
    if (point.is_null()) {
      sleep_for(LAYOUT_POLL);
      continue;
    }
    runtime.click(point);
    if (wait_for_url(runtime, is_open, TAB_URL_WAIT)) return true;
  }
  // Catches an address that changed just after the last wait ran out.
  return is_open(runtime.current_url());
}

}  // namespace

std::optional<Json> prepare_favorite_board(const XhsPageRuntime& runtime) {
  if (auto failure = pass_login_gate(runtime)) return failure;
  if (auto failure = open_own_profile(runtime)) return failure;
  for (const ProfileTab& tab : TABS_TO_BOARD) {
    if (!open_tab(runtime, tab)) return failure_here(runtime, tab.failure_reason);
  }
  return std::nullopt;
}

// Gives the last reading even if the layout never came to rest. Only cards in view decide about
// stillness, but all cards are returned; with none in view the whole timeout passes.
Json::array_t stable_album_cards(const XhsPageRuntime& runtime, Duration timeout) {
  Json::array_t cards;
  await_still_layout(timeout, [&] {
    cards = runtime.expect_array("favoriteAlbums");
    std::string layout;
    for (const Json& card : cards) {
      if (is_true_at(card, "in_view")) layout += place_of(card, "board_id");
    }
    return layout;
  });
  return cards;
}

void scroll_board(const XhsPageRuntime& runtime) {
  runtime.page().scroll(SCROLL_STEP);
  sleep_for(SCROLL_PAUSE);
}

// Expects the board to be open. Scrolling shows some cards again, so each id is taken once, and
// cards without one are skipped.
Json::array_t collect_album_summaries(const XhsPageRuntime& runtime) {
  Json::array_t albums;
  std::set<std::string> seen;
  for (int round = 0, stalls = 0; round < COLLECTION_ROUNDS; ++round) {
    const size_t previous_count = albums.size();
    for (const Json& card : stable_album_cards(runtime, CARD_LAYOUT_WAIT)) {
      const std::string& id = text_at(card, "board_id");
      if (id.empty() || !seen.insert(id).second) continue;
      albums.push_back(
          {{"board_id", id}, {"name", text_at(card, "name")}, {"note_count", text_at(card, "note_count")}});
    }
    // Any new album resets the count. Rounds that add 5, 3, 0 and 0 albums end the loop after the
    // fourth, while a single empty round does not.
    stalls = albums.size() > previous_count ? 0 : stalls + 1;
    if (stalls == MAX_STALLED_ROUNDS) break;
    scroll_board(runtime);
  }
  return albums;
}

bool wait_for_url(const XhsPageRuntime& runtime, const UrlTest& test, Duration timeout) {
  return poll_until(timeout, URL_POLL, [&] { return test(runtime.current_url()); });
}

}  // namespace vemra::xhs
