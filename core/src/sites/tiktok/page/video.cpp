/*
 * Reads one video in stages: open its address, fall back to the player if that fails to load, read
 * the detail, complete a player reading from the canonical page, then read comments. Each stage
 * needs the tab where the one before left it, so their order matters. Once a detail has been read
 * and its id agrees with the state, later failures carry the video as `entity`, so that what was
 * found is not lost.
 */
#include "sites/tiktok/page/video.h"

#include <algorithm>
#include <variant>

#include "async/sleep.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/entities/records.h"
#include "sites/tiktok/page/runtime.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::tiktok {
namespace {

constexpr Duration DETAIL_POLL = 250ms;
constexpr Duration PLAY_PAUSE = 750ms;
constexpr size_t MAX_COMMENTS = 100;
constexpr std::string_view PLAYER_PATH = "/player/v1/";

double state_wait(double wait_seconds) {
  return std::max(wait_seconds, 20.0);
}

Json read_video_record(const Json& raw, std::string_view context) {
  try {
    return read_record(raw, VIDEO);
  } catch (const std::exception&) {
    throw Error::wrap(std::string(context));
  }
}

// For a short link `video_id` is empty, as such an address does not name the video.
Json open_video_page(const SitePage& page, std::string_view url, std::string_view video_id, double wait_seconds) {
  const PendingNavigation navigation = navigate_to(page, TIKTOK, url);
  return wait_for_named_state(page, TIKTOK, navigation, {"videoState", "video_id", video_id}, state_wait(wait_seconds));
}

// The first of the ids that the state knows, else that of the address the tab shows.
std::string resolved_video_id(std::string_view expected, const Json& state, std::string_view current_url) {
  // A short link gives no expected id, so the id then comes from the state, from the address it
  // observed, or from a state nested in it, as a failed wait may leave.
  for (const std::string& candidate :
       {std::string(expected), text_at(state, "video_id"), extract_video_id(text_at(state, "observed_url")),
        text_at(member(state, "observed_state"), "video_id")}) {
    if (!candidate.empty()) return candidate;
  }
  return extract_video_id(current_url);
}

// Refuses a state that shows no readable video.
std::optional<Json> state_refusal(const Json& state) {
  // Gates and failed navigations come first, so a blocked page is reported as blocked and not as
  // something other than a video.
  if (const auto reason = state_failure_reason(state)) return refusal(*reason, state);
  if (is_true_at(state, "unavailable")) return refusal("video_unavailable", state);
  if (!is_ok(state)) return refusal("not_video_detail", state);
  return std::nullopt;
}

// The player loads its media only once it plays.
void start_player_media(const SitePage& page) {
  // On any page but the player this does nothing, and neither does it when no play button is
  // found.
  if (!contains(url_if_readable(page.page()), PLAYER_PATH)) return;
  const Json button = page.expect_object("playerPlayButton");
  if (!is_true_at(button, "found")) return;
  const auto x = number_at(button, "x");
  if (!x) throw Error("TikTok play button omitted x coordinate");
  const auto y = number_at(button, "y");
  if (!y) throw Error("TikTok play button omitted y coordinate");
  page.page().click(*x, *y);
  sleep_for(PLAY_PAUSE);
}

bool detail_complete(const Json& detail) {
  return !text_at(detail, "author_id").empty() && !text_at(member(detail, "video"), "resolved_url").empty();
}

// Running out of time is not an error: the last reading is returned as it is, and the callers
// judge what it lacks. At least one reading is made. A video whose media address never shows up
// uses the whole wait.
Json wait_for_video_detail(const SitePage& page, double wait_seconds) {
  const Instant deadline = deadline_after(bounded_duration(wait_seconds, 1, 12));
  while (true) {
    Json detail = page.expect_object("videoDetail");
    if (detail_complete(detail) || Clock::now() >= deadline) return detail;
    sleep_for(DETAIL_POLL);
  }
}

// The primary's values win and the fallback only fills gaps. The result is read strictly again,
// since filling can bring in values that the primary did not have.
Json merge_video_entities(const Json& primary, const Json& fallback) {
  Json merged = primary;
  fill_missing_json(merged, fallback);
  return read_video_record(merged, "merged TikTok video detail is invalid");
}

// Why the canonical page could not be used; the two fields become the `reason` and `state` of a
// refusal.
struct CanonicalFailure {
  std::string reason;
  Json details;
};

// The canonical page of a video that was read on its player.
std::variant<Json, CanonicalFailure> open_canonical_video(const SitePage& page, const Json& video,
                                                          double wait_seconds) {
  std::string author_url;
  try {
    author_url = tiktok_author_url(text_at(video, "author_id"));
  } catch (const std::exception&) {
    // The author read on the player may be blank or no valid handle; the address then carries a
    // placeholder and still names the video by its id.
    author_url = tiktok_url("/@_");
  }
  const std::string& video_id = text_at(video, "video_id");
  const Json state = open_video_page(page, author_url + "/video/" + video_id, video_id, wait_seconds);
  if (const auto reason = state_failure_reason(state)) return CanonicalFailure{std::string(*reason), state};
  if (!is_ok(state)) return CanonicalFailure{"not_video_detail", state};
  const Json canonical = read_video_record(wait_for_video_detail(page, wait_seconds),
                                           "canonical TikTok video detail returned an invalid entity");
  // Without this check the merge could mix the fields of two different videos.
  if (text_at(canonical, "video_id") != video_id)
    return CanonicalFailure{"video_navigation_mismatch",
                            {{"expected_video_id", video_id},
                             {"observed_video_id", canonical["video_id"]},
                             {"url", url_if_readable(page.page())}}};
  if (trim(text_at(canonical, "author_id")).empty())
    return CanonicalFailure{"video_detail_incomplete",
                            {{"video_id", video_id}, {"has_author", false}, {"url", url_if_readable(page.page())}}};
  return canonical;
}

Json with_entity(Json answer, const Json& video) {
  answer["entity"] = video;
  return answer;
}

Json failed(std::string_view reason, const std::exception& failure, const Json& video) {
  return {{"ok", false}, {"reason", reason}, {"error", failure.what()}, {"entity", video}};
}

}  // namespace

// With target {likes: "", views: 5} and fallback {likes: "12", views: 9, shares: 3} the result is
// {likes: "12", views: 5, shares: 3}. A value is replaced only by one of a fitting type, except
// null, which takes anything.
void fill_missing_json(Json& target, const Json& fallback) {
  switch (target.type()) {
    case Json::value_t::null:
      target = fallback;
      return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // This holds for numbers only: the text "0" is not blank, so a count shown as "0" stays.
      if (target == 0 && fallback.is_number() && fallback != 0) target = fallback;
      return;
    case Json::value_t::string:
      if (fallback.is_string() && trim(target.get_ref<const std::string&>()).empty()) target = fallback;
      return;
    case Json::value_t::array:
      if (!fallback.is_array()) return;
      // Elements are compared whole, so two copies of one comment that differ in a single field
      // are both kept.
      for (const Json& element : fallback)
        if (std::ranges::find(target, element) == target.end()) target.push_back(element);
      return;
    case Json::value_t::object:
      if (!fallback.is_object()) return;
      for (const auto& [key, value] : fallback.items()) {
        if (target.contains(key)) {
          fill_missing_json(target[key], value);
        } else {
          target[key] = value;
        }
      }
      return;
    // Booleans end up here and keep their value, as false is an answer and not a gap.
    default:
      return;
  }
}

// Gates, missing videos and incomplete readings come back as answers with `ok` false, while a bad
// locator or a detail that does not fit the record throws.
Json read_video(const SitePage& page, std::string_view locator, const VideoReading& reading) {
  const std::string target = tiktok_video_url(locator);
  const std::string expected = extract_video_id(target);
  Json state = open_video_page(page, target, expected, reading.wait_seconds);
  const std::string video_id = resolved_video_id(expected, state, url_if_readable(page.page()));

  // This may refer into `state`, so it must not be read after `state` is assigned again below.
  const std::string& reason = text_at(state, "reason");
  // The player is tried only when the page did not load, not when a gate or a missing video was
  // reported. It needs a known id, and is pointless if the target was the player already.
  if ((reason == "navigation_failed" || reason == "navigation_timeout") && !video_id.empty() &&
      !contains(target, PLAYER_PATH))
    state =
        open_video_page(page, tiktok_url(fmt::format("{}{}", PLAYER_PATH, video_id)), video_id, reading.wait_seconds);
  if (auto refused = state_refusal(state)) return std::move(*refused);

  if (reading.media) {
    try {
      start_player_media(page);
    } catch (const std::exception&) {
      // Playing is a help for finding the media, and the detail reports what it could not find.
    }
  }
  Json video = read_video_record(wait_for_video_detail(page, reading.wait_seconds),
                                 "TikTok video detail returned an invalid entity");
  // Taken from the tab and not from the target, so it also holds for a bare id, which opens the
  // player directly.
  bool on_player = contains(url_if_readable(page.page()), PLAYER_PATH);
  // Compared with the state's id and not with `expected`, which is empty for a short link.
  if (text_at(state, "video_id") != text_at(video, "video_id")) return refusal("video_navigation_mismatch", state);

  if (on_player) {
    std::variant<Json, CanonicalFailure> canonical;
    try {
      canonical = open_canonical_video(page, video, reading.wait_seconds);
    } catch (const std::exception& failure) {
      return failed("video_canonical_navigation_failed", failure, video);
    }
    if (auto* failure = std::get_if<CanonicalFailure>(&canonical))
      return with_entity(refusal(failure->reason, failure->details), video);
    // The canonical page wins, and the player's reading fills its gaps, such as a media address
    // that only the player gave.
    video = merge_video_entities(std::get<Json>(canonical), video);
    try {
      // The tab's address is read again, because comments are read only if it has really left the
      // player.
      on_player = contains(page.current_url(), PLAYER_PATH);
    } catch (const std::exception& failure) {
      return failed("video_canonical_status_failed", failure, video);
    }
  }
  if (trim(text_at(video, "author_id")).empty())
    return {{"ok", false},
            {"reason", "video_detail_incomplete"},
            {"state", state},
            {"has_author", false},
            {"entity", video}};

  if (reading.num_comments > 0 && !on_player) {
    try {
      // Replaces any comments that came with the detail; a request for 250 is cut to 100.
      video["top_comments"] = read_comments(page, std::min(reading.num_comments, MAX_COMMENTS));
    } catch (const std::exception& failure) {
      return failed("video_comments_failed", failure, video);
    }
  }
  Json missing = Json::array();
  // A count of "0" explains an empty list, but a blank count does not, so comments are then
  // reported missing. Getting fewer than were asked for is no failure; getting none is.
  if (trim(text_at(video, "comments_count")) != "0" && reading.num_comments > 0 &&
      (on_player || video["top_comments"].empty()))
    missing.push_back("comments");
  if (reading.media && !non_blank_at(member(video, "video"), "resolved_url")) missing.push_back("media");
  if (!missing.empty())
    return {{"ok", false}, {"reason", "video_detail_incomplete"}, {"missing", missing}, {"entity", video}};
  return {{"ok", true}, {"entity", video}};
}

}  // namespace vemra::tiktok
