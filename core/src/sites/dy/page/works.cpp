/*
 * Opens the page of a work or a creator and reads it into a strict record. Both readers take the
 * same path: build the address, navigate, wait for the named state, turn gates and missing pages
 * into refusals, then poll for the parts that load late. Before returning success they check that
 * the record's id is still the one the state named, as the tab can move on between two reads.
 * Failures after that check carry the partial record, so the caller keeps what was read.
 */
#include "sites/dy/page/works.h"

#include "async/sleep.h"
#include "sites/common/short_video/rounds.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/entities/records.h"
#include "sites/dy/page/runtime.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::dy {
namespace {

constexpr double MIN_PAGE_WAIT_SECONDS = 20;
constexpr Duration DETAIL_POLL = 250ms;
constexpr Duration AUDIO_GRACE = 3s;
constexpr size_t MAX_COMMENTS = 100;
constexpr Duration COMMENT_PAUSE = 650ms;
constexpr Duration GRID_TOP_PAUSE = 350ms;
constexpr Duration GRID_SCROLL_PAUSE = 900ms;
constexpr Duration GRID_EMPTY_PAUSE = 1000ms;
constexpr Duration REFRESH_PAUSE = 2000ms;
constexpr size_t MAX_CARDS = 100;
constexpr int STALE_PASSES = 4;

// Tests for the key before indexing, because indexing a const record at a missing path is an
// error. The pointer reaches nested fields, as in "/video/resolved_url".
bool has_text(const Json& record, std::string_view pointer) {
  const Json::json_pointer at{std::string(pointer)};
  return record.contains(at) && record[at].is_string() && !is_blank(record[at].get<std::string>());
}

// The detail of the work once it names its creator and its video, and, when audio is wanted, for three seconds more
// its audio stream. Within 1 to 12 s.
Json wait_for_video_detail(const SitePage& page, double seconds, bool audio_wanted) {
  // The upper bound holds even when the request allows minutes, since the page itself has already
  // been waited for.
  const Instant deadline = deadline_after(bounded_duration(seconds, 1, 12));
  std::optional<Instant> audio_since;
  for (;;) {
    Json detail = page.expect_object("videoDetail");
    const bool complete =
        !text_at(detail, "author_id").empty() && !text_at(member(detail, "video"), "resolved_url").empty();
    if (complete && (!audio_wanted || !text_at(member(detail, "video"), "audio_url").empty())) return detail;
    if (complete) {
      // The grace runs from the first complete reading, and a reading that is incomplete again
      // starts it over. A work without a separate audio stream thus costs about 3 s more and is
      // still returned.
      if (!audio_since) audio_since = Clock::now();
      if (Clock::now() - *audio_since >= AUDIO_GRACE) return detail;
    } else {
      audio_since.reset();
    }
    // Returns the last reading even if incomplete; read_video then names what is missing.
    if (Clock::now() >= deadline) return detail;
    sleep_for(DETAIL_POLL);
  }
}

Json::array_t collect_comments(const SitePage& page, size_t limit) {
  return gather_comments(
      page,
      {.list_callable = "comments", .shape = &COMMENT, .advance_callable = "scrollComments", .pause = COMMENT_PAUSE},
      "Douyin comments returned an invalid entity", limit);
}

Json incomplete(const Json& missing, const Json& entity) {
  return {{"ok", false}, {"reason", "video_detail_incomplete"}, {"missing", missing}, {"entity", entity}};
}

Json read_work_record(const Json& detail) {
  return with_context("Douyin video detail returned an invalid entity", [&] { return read_record(detail, VIDEO); });
}

Json read_profile_record(const Json& reply) {
  return with_context("Douyin author page returned an invalid entity",
                      [&] { return read_record(reply, AUTHOR_PROFILE); });
}

// A gate, a page that is gone or one that never became the page asked for.
std::optional<Json> page_refusal(const Json& state, std::string_view unavailable, std::string_view not_ready) {
  // The order puts the most telling reason first: a gated or removed page may also be not ok, and
  // would otherwise be reported only as not ready.
  if (const auto reason = state_failure_reason(state)) return refusal(*reason, state);
  if (is_true_at(state, "unavailable")) return refusal(unavailable, state);
  if (!is_ok(state)) return refusal(not_ready, state);
  return std::nullopt;
}

}  // namespace

Json read_video(const SitePage& page, const WorkRequest& request) {
  const std::string url = douyin_video_url(request.locator);
  // Empty for a short link that names no work. The id compared further down is therefore the one
  // the page state reports.
  const std::string expected = extract_video_id(url);
  const PendingNavigation navigation = navigate_to(page, DOUYIN, url);
  const Json state = wait_for_named_state(page, DOUYIN, navigation, {"videoState", "video_id", expected},
                                          std::max(request.wait_seconds, MIN_PAGE_WAIT_SECONDS));
  if (auto refused = page_refusal(state, "video_unavailable", "not_video_detail")) return *refused;

  Json entity = read_work_record(wait_for_video_detail(page, request.wait_seconds, request.audio_wanted));
  if (entity["video_id"] != text_at(state, "video_id")) return refusal("video_navigation_mismatch", state);
  Json missing = Json::array();
  if (is_blank(entity["author_id"].get<std::string>())) missing.push_back("author_id");
  if (!has_text(entity, "/video/resolved_url")) missing.push_back("video.resolved_url");
  if (!missing.empty()) return incomplete(missing, entity);

  if (request.comments > 0) {
    try {
      entity["top_comments"] = collect_comments(page, std::min(request.comments, MAX_COMMENTS));
    } catch (const Cancelled&) {
      throw;
    } catch (const std::exception& failure) {
      return {{"ok", false}, {"reason", "video_comments_failed"}, {"error", failure.what()}, {"entity", entity}};
    }
  }
  // An empty comment list is accepted only if none were asked for or the work says it has none. A
  // count of "12" with no comments read is incomplete, and so is a blank count.
  if (trim(entity["comments_count"].get<std::string>()) == "0" || request.comments == 0 ||
      !entity["top_comments"].empty()) {
    return {{"ok", true}, {"entity", entity}};
  }
  return incomplete(Json::array({"comments"}), entity);
}

Json read_author(const SitePage& page, const CreatorRequest& request) {
  const std::string url = douyin_author_url(request.locator);
  const PendingNavigation navigation = navigate_to(page, DOUYIN, url);
  const Json state =
      wait_for_named_state(page, DOUYIN, navigation, {"authorState", "author_id", extract_author_id(url)},
                           std::max(request.wait_seconds, MIN_PAGE_WAIT_SECONDS));
  if (auto refused = page_refusal(state, "author_unavailable", "not_author_profile")) return *refused;

  const size_t limit = request.cards ? std::min(*request.cards, MAX_CARDS) : MAX_CARDS;
  // Without a requested number only the first visible screen is read. With one, the grid is
  // scrolled until it holds that many, 100 at most.
  const bool viewport_only = !request.cards;
  if (viewport_only) {
    // The tab may have been scrolled earlier, and the first screen has to be the top of the grid.
    page.expect_object("scrollFeed", {{"to_top", true}});
    sleep_for(GRID_TOP_PAUSE);
  }

  UniqueRecords cards;
  Json last_reply;
  int stalls = 0;
  bool works_expected = false;
  bool refresh_pressed = false;
  std::optional<Json> refused_state;
  const Instant deadline = deadline_after(bounded_duration(request.wait_seconds, 5, 30));
  while (cards.size() < limit) {
    last_reply = page.expect_object("authorProfile", {{"limit", limit}, {"viewport_only", viewport_only}});
    const Json profile = read_profile_record(last_reply);
    const std::string count(trim(profile["video_count"].get<std::string>()));
    // Never set back to false, so one reading with a non-blank count other than "0" is enough to
    // expect works, even if later readings lack it.
    if (!count.empty() && count != "0") works_expected = true;
    const size_t before = cards.size();
    for (const Json& card : profile["video_cards"]) cards.add(card, card_key(card));
    if ((viewport_only && cards.size() > 0) || cards.size() >= limit) break;
    stalls = cards.size() == before ? stalls + 1 : 0;
    if (cards.size() == 0) {
      // Asked only while there are no cards: an error that appears after some have loaded does not
      // discard them.
      const Json works_state = page.expect_object("authorState");
      if (!text_at(works_state, "posts_error").empty()) {
        if (refresh_pressed) {
          refused_state = works_state;
          break;
        }
        // The site turned the session away once; a second refusal is its answer.
        refresh_pressed = true;
        page.expect_object("refreshAuthorPosts");
        sleep_for(REFRESH_PAUSE);
        // Skips the stall and deadline tests below, which can happen only once because
        // `refresh_pressed` is now set.
        continue;
      }
    }
    // A blank count means not known yet, and waiting goes on. With "0", four empty readings end
    // the loop after three pauses of a second; with "12" and no cards it runs to the deadline.
    const bool nothing_to_expect = !count.empty() && !works_expected;
    if ((stalls >= STALE_PASSES && (cards.size() > 0 || nothing_to_expect)) || Clock::now() >= deadline) break;
    if (cards.size() > 0) {
      page.expect_object("scrollFeed", {{"nudge_up", false}});
      sleep_for(GRID_SCROLL_PAUSE);
    } else {
      sleep_for(GRID_EMPTY_PAUSE);
    }
  }

  // The last reply has the freshest profile fields but perhaps only the cards then on the page, so
  // its list is replaced by the one gathered over all passes.
  Json profile = read_profile_record(last_reply);
  if (profile["author_id"] != text_at(state, "author_id")) return refusal("author_navigation_mismatch", state);
  profile["video_cards"] = std::move(cards).take(request.cards ? limit : SIZE_MAX);
  profile = written_author_profile(std::move(profile));
  // Checked before the general case below, as a refused grid is empty too and would be reported as
  // merely not loaded.
  if (refused_state)
    return {{"ok", false}, {"reason", "author_videos_refused"}, {"profile", profile}, {"state", *refused_state}};
  if (works_expected && profile["video_cards"].empty()) {
    return {{"ok", false}, {"reason", "author_videos_not_loaded"}, {"profile", profile}, {"state", state}};
  }
  return {{"ok", true}, {"profile", profile}};
}

}  // namespace vemra::dy
