/*
 * Opens a creator's profile, waits for its state, and then gathers the grid's cards in rounds of
 * read, check and scroll. Without a wanted count one read of the visible screen is enough; with
 * one, rounds go on until there are enough cards or four in a row bring nothing new. The profile's
 * own fields come from the last read, while its cards are those of all rounds together.
 */
#include "sites/tiktok/page/author.h"

#include "async/sleep.h"
#include "sites/common/short_video/rounds.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/entities/records.h"
#include "sites/tiktok/page/runtime.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::tiktok {
namespace {

constexpr size_t MAX_CARDS = 100;
constexpr Duration TOP_PAUSE = 350ms;
constexpr Duration ROUND_PAUSE = 900ms;

Json read_profile(const Json& raw) {
  try {
    return read_record(raw, AUTHOR_PROFILE);
  } catch (const std::exception&) {
    throw Error::wrap("TikTok author page returned an invalid entity");
  }
}

struct Collected {
  Json profile;
  Json::array_t cards;
  // A gate that showed up while the grid was read.
  std::optional<Json> refusal;
};

// `target` must be at least 1: with 0 the loop would not run and `latest` would still be null when
// it is read as a profile.
Collected collect(const SitePage& page, size_t target, bool screen_only) {
  if (screen_only) {
    page.expect_object("scrollFeed", {{"to_top", true}});
    sleep_for(TOP_PAUSE);
  }
  UniqueRecords cards;
  Json latest;
  int idle = 0;
  while (cards.size() < target && idle < 4) {
    latest = page.expect_object("authorProfile", {{"limit", target}, {"viewport_only", screen_only}});
    const Json state = page.expect_object("authorState");
    // The gate is checked before the profile is parsed, so a page that was blocked midway gives a
    // refusal and not an "invalid entity" error.
    if (const auto reason = state_failure_reason(state)) return {.refusal = refusal(*reason, state)};
    const Json profile = read_profile(latest);
    const size_t before = cards.size();
    for (const Json& card : profile["video_cards"]) cards.add(card, card_key(card));
    if (screen_only || cards.size() >= target) break;
    // Counts fruitless rounds in a row: totals of 12, 12 and 20 cards give 0, 1 and 0 again.
    idle = cards.size() == before ? idle + 1 : 0;
    page.expect_object("scrollFeed", {{"nudge_up", false}});
    sleep_for(ROUND_PAUSE);
  }
  return {.profile = read_profile(latest), .cards = std::move(cards).take(screen_only ? SIZE_MAX : target)};
}

}  // namespace

Json read_author(const SitePage& page, std::string_view locator, std::optional<size_t> wanted, double wait_seconds) {
  const std::string url = tiktok_author_url(locator);
  const std::string handle = extract_handle(url);
  const PendingNavigation navigation = navigate_to(page, TIKTOK, url);
  const Json state =
      wait_for_named_state(page, TIKTOK, navigation, {"authorState", "handle", handle}, std::max(wait_seconds, 20.0));
  if (const auto reason = state_failure_reason(state)) return refusal(*reason, state);
  if (is_true_at(state, "unavailable")) return refusal("author_unavailable", state);
  if (!is_ok(state)) return refusal("not_author_profile", state);

  // A wanted count of 0 becomes 1 and 500 becomes 100.
  Collected collected = collect(page, wanted ? std::clamp<size_t>(*wanted, 1, MAX_CARDS) : MAX_CARDS, !wanted);
  if (collected.refusal) return *collected.refusal;
  Json profile = std::move(collected.profile);
  // The state and the cards were read at different moments; differing handles mean that the tab
  // moved to another creator in between.
  if (!equals_ignoring_ascii_case(text_at(profile, "handle"), text_at(state, "handle")))
    return refusal("author_navigation_mismatch", state);
  const bool empty = collected.cards.empty();
  profile["video_cards"] = std::move(collected.cards);
  if (wanted && empty)
    return {{"ok", false},
            {"reason", "author_videos_incomplete"},
            {"missing", Json::array({"video_cards"})},
            {"profile", profile}};
  return {{"ok", true}, {"profile", profile}};
}

}  // namespace vemra::tiktok
